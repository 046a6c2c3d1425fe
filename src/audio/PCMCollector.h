#pragma once

#include "audio/AudioConverter.h"
#include "audio/RecognitionError.h"
#include "core/Expected.h"

#include <mutex>
#include <optional>
#include <vector>

namespace parlo {

// Collects the buffers of one take, whatever the microphone's format, as 16 kHz mono
// 32-bit float samples, at most 4,800,000 (300 s); later audio is cut without error.
// The first failure discards the take's audio as a whole and is reported by `finish`.
//
// Contract: `append` on the capture thread, the rest on the main thread; appends and
// the final flush never overlap. `append` allocates nothing for buffers up to the
// capture's maximum size.
class PCMCollector {
public:
    static constexpr qsizetype sampleLimit = 4'800'000;
    static constexpr double targetRate = 16000;

    // Fails with "マイクの音声形式を変換できません。" for an unusable format.
    static core::Expected<std::unique_ptr<PCMCollector>, RecognitionError> make(const platform::AudioFormat& format);

    core::Expected<void, RecognitionError> append(const platform::AudioBuffer& buffer);
    // The collected samples (empty when already finished or discarded), or the first
    // failure. Leaves the collector closed and empty.
    core::Expected<std::vector<float>, RecognitionError> finish();
    // Closes the collector and drops its samples; a stored failure stays.
    void discard();

    bool limitReached() const;

private:
    PCMCollector(std::unique_ptr<AudioConverter> converter, std::unique_ptr<platform::AudioBuffer> output);
    core::Expected<void, RecognitionError> appendConverted(const platform::AudioBuffer& converted);
    core::Expected<void, RecognitionError> fail(RecognitionError error);

    mutable std::mutex mutex_;
    std::unique_ptr<AudioConverter> converter_;
    std::unique_ptr<platform::AudioBuffer> output_; // reused for every conversion
    std::vector<float> samples_;
    bool accepting_ = true;
    std::optional<RecognitionError> failure_;
    bool limitReached_ = false;
};

} // namespace parlo
