#pragma once

#include "core/Expected.h"

#include <QString>

#include <functional>
#include <vector>

namespace parlo::platform {

// One classified stretch of audio: how confident the classifier is that it holds
// speech (0…1).
struct SpeechClassification {
    double start = 0; // seconds from the first sample
    double duration = 0;
    double speech = 0;

    bool operator==(const SpeechClassification&) const = default;
};

// A deterministic voice-activity classifier for 16 kHz mono samples. It scores 40 ms
// frames every 10 ms (at 4 kHz) by level above the recording's noise floor and by
// voicing (the periodicity of the pitch range, 60–500 Hz), and rates windows of 1 s
// every 0.25 s by the share of voiced frames and the syllabic rise and fall of their
// level: steady tones score low, noise and silence near 0. Only whole windows count.
//
// Blocking and CPU-bound (under a second for five minutes of audio): call it off the
// main thread. `stop` is polled at least every 4,096 samples; once it answers true the
// call ends with the error "cancelled".
core::Expected<std::vector<SpeechClassification>, QString>
classifySpeech(const std::vector<float>& samples, const std::function<bool()>& stop);

} // namespace parlo::platform
