#pragma once

#include "platform/audio/AudioBuffer.h"

#include <memory>
#include <vector>

struct SRC_STATE_tag;

namespace parlo {

// Converts PCM audio from one format to a 32-bit float planar format: channels are
// mixed down (averaged) or up, then the rate is changed with libsamplerate. Keeps its
// filter state between buffers, so consecutive buffers of one stream convert as one.
// Without priming: the first output starts with the filter's delay, which `flush`
// returns at the end.
//
// Contract: one thread at a time. `convert` and `flush` allocate nothing while the
// input fits the frames given at creation.
class AudioConverter {
public:
    // Null when no conversion exists for the pair (an unusable format, or a target that
    // is not 32-bit float planar).
    static std::unique_ptr<AudioConverter> make(const platform::AudioFormat& from, const platform::AudioFormat& to,
                                                qsizetype expectedFrames = 4096);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    const platform::AudioFormat& source() const { return from_; }
    const platform::AudioFormat& target() const { return to_; }

    // Output frames that `inputFrames` can produce at most: ceil(frames × ratio) + 64.
    qsizetype outputCapacity(qsizetype inputFrames) const;

    // Converts `input` (in the source format) into `output` (in the target format),
    // replacing its contents. False when conversion failed.
    bool convert(const platform::AudioBuffer& input, platform::AudioBuffer& output);
    // Ends the stream: writes the frames still held by the filter into `output`.
    bool flush(platform::AudioBuffer& output);

private:
    AudioConverter(const platform::AudioFormat& from, const platform::AudioFormat& to);
    bool mix(const platform::AudioBuffer& input);
    bool resample(qsizetype frames, bool endOfInput, platform::AudioBuffer& output);

    platform::AudioFormat from_;
    platform::AudioFormat to_;
    double ratio_ = 1;
    SRC_STATE_tag* resampler_ = nullptr; // null when the rates are equal
    std::vector<float> mixed_; // interleaved frames in the target's channel count
    std::vector<float> resampled_;
};

} // namespace parlo
