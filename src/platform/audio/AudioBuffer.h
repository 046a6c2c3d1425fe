#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

namespace parlo::platform {

// The layout of PCM audio: what a microphone delivers and what a converter produces.
struct AudioFormat {
    enum class SampleFormat { float32, float64, int16, int32, other };

    double sampleRate = 0;
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::float32;
    // Interleaved: one plane, frames of `channelCount` samples. Otherwise one plane
    // per channel.
    bool interleaved = false;

    // 32-bit float, one plane per channel: the form capture and conversion use.
    static AudioFormat standard(double sampleRate, int channelCount)
    {
        return {sampleRate, channelCount, SampleFormat::float32, false};
    }

    bool isUsable() const { return sampleRate > 0 && channelCount > 0; }
    int planeCount() const { return interleaved ? 1 : channelCount; }
    int bytesPerSample() const;

    bool operator==(const AudioFormat&) const = default;
};

// One buffer of PCM frames in a fixed format, with its storage allocated once (the
// stand-in of a PCM buffer object). `frameLength` frames of `frameCapacity` are valid.
// Not thread-safe: one thread fills it, then hands it on.
class AudioBuffer {
public:
    // Null when the format is unusable or the storage cannot be allocated.
    static std::unique_ptr<AudioBuffer> make(const AudioFormat& format, qsizetype frameCapacity);

    const AudioFormat& format() const { return format_; }
    qsizetype frameCapacity() const { return capacity_; }
    qsizetype frameLength() const { return length_; }
    // Clamped to [0, frameCapacity].
    void setFrameLength(qsizetype frames);

    int planeCount() const { return format_.planeCount(); }
    std::byte* plane(int index) { return planes_[size_t(index)].data(); }
    const std::byte* plane(int index) const { return planes_[size_t(index)].data(); }
    // Bytes of valid data in each plane.
    qsizetype planeByteSize() const;

    // Samples of one channel of a 32-bit float buffer, `floatStride()` apart; null for
    // other sample formats.
    float* floatChannel(int channel);
    const float* floatChannel(int channel) const;
    int floatStride() const { return format_.interleaved ? format_.channelCount : 1; }

    // Copies frames and data of `source`, which must have the same format and fit.
    bool copyFrom(const AudioBuffer& source);

private:
    AudioBuffer(const AudioFormat& format, qsizetype capacity);

    AudioFormat format_;
    qsizetype capacity_ = 0;
    qsizetype length_ = 0;
    std::vector<std::vector<std::byte>> planes_;
};

// Reads sample `frame` of `channel` as a float (integers scaled to full scale 1.0);
// 0 for formats it cannot read.
float sampleAt(const AudioBuffer& buffer, int channel, qsizetype frame);

} // namespace parlo::platform
