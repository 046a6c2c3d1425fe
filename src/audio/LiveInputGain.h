#pragma once

#include "platform/audio/AudioBuffer.h"

#include <mutex>
#include <span>
#include <vector>

namespace parlo {

// Raises quiet speech towards an RMS of 0.1: live, buffer by buffer (rising by at most
// 6 % per buffer, falling at once, never clipping above 0.98), and for a recorded take
// as a whole (the static operations).
//
// Contract: `apply` on the capture thread; `gain` from any thread.
class LiveInputGain {
public:
    // The initial gain is clamped to [1, 10].
    explicit LiveInputGain(double initialGain);

    // Scales a 32-bit float buffer in place; returns the gain used (1 when unchanged).
    double apply(platform::AudioBuffer& buffer);
    double gain() const;

    // The gain for a recorded take: from the 95th-percentile RMS of its 0.1 s windows;
    // 1 for takes that are silent or nearly loud enough.
    static double boostGain(std::span<const float> samples, double sampleRate);
    // The samples scaled and clamped to [−0.98, 0.98]; unchanged for a gain up to 1.001.
    static std::vector<float> applyGain(std::vector<float> samples, double gain);

private:
    mutable std::mutex mutex_;
    double gain_ = 1;
    double speechLevel_ = 0;
};

} // namespace parlo
