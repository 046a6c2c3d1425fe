#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace parlo {

// How much speech a take holds, measured by a sound classifier before the take is
// decoded. The measurement never fails: when the classifier fails, times out or is
// cancelled, the report says why and the take is decoded as if there were no gate.
namespace SpeechPresence {

// The classifier's confidence for speech in one window of the take.
struct Window {
    double start = 0; // seconds from the beginning of the take (negative in the padding)
    double duration = 0;
    double speech = 0; // 0…1

    bool operator==(const Window&) const = default;
};

struct Report {
    std::vector<Window> windows; // sorted by start
    double analysisSeconds = 0; // from the call to the answer
    std::optional<QString> failure; // why no usable windows came; none on success

    // The highest speech of all windows; none when the report failed or has none.
    std::optional<double> maxSpeech() const;
    // The highest speech among the windows overlapping [from − 1, to + 1]; 0 when none
    // overlaps; none when maxSpeech() is none.
    std::optional<double> maxSpeech(double from, double to) const;
    // One line for the diagnostics.
    QString summary() const;

    bool operator==(const Report&) const = default;
};

// The least speech confidence for which a take is decoded.
inline constexpr double decodeThreshold = 0.1;

// Classifies 16 kHz mono samples into windows. Runs on a thread of its own; polls
// `stop` and gives up (with any error) once it answers true. The error is a
// description for the diagnostics.
using Classifier = std::function<core::Expected<std::vector<Window>, QString>(
    const std::vector<float>& samples, const std::function<bool()>& stop)>;

// The platform's sound classifier: windows of 1 s every 0.25 s.
Classifier soundClassifier();

// The default time-out: min(2 + 0.1 × seconds of audio, 8) seconds.
double defaultTimeout(std::size_t sampleCount);

// Measures the speech in `samples` (16 kHz mono). Answers within the time-out (the
// default when none is given), and at once when `token` is cancelled; the analysis
// that lost the race stops at its next chunk and its late answer is dropped. Call
// from the main thread.
QCoro::Task<Report> measure(std::vector<float> samples, Classifier classifier,
                            std::optional<double> timeout = std::nullopt, core::CancelToken token = {});

} // namespace SpeechPresence

} // namespace parlo
