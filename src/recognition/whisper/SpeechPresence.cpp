/*
 * Measures how much speech a take holds by running a classifier on a detached thread over the take
 * padded with silence, and racing its answer against a deadline task and the cancel token through
 * one OneShot slot. The first of the three to resume the slot gives the report. A time-out or
 * cancellation also sets the stop flag shared with the analysis thread, so the classifier gives up
 * at its next poll. The Report methods reduce the windows to a peak confidence, either overall or
 * near a time span, and to one diagnostic line.
 */
#include "recognition/whisper/SpeechPresence.h"

#include "core/Clock.h"
#include "core/Formatting.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/speech/SpeechClassifier.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace parlo::SpeechPresence {

namespace {

using core::Formatting::decimal;

constexpr std::size_t padding = 8000; // 0.5 s of zeros on each side
constexpr std::size_t shortest = 16000; // the classifier rates whole seconds

// The result is 8000 zeros, then the take, then 8000 zeros, and at least 16000 samples long; for
// example, 4000 samples become 20000.
std::vector<float> padded(const std::vector<float>& samples)
{
    std::vector<float> audio(padding, 0.0f);
    audio.insert(audio.end(), samples.begin(), samples.end());
    audio.resize(audio.size() + padding, 0.0f);
    if (audio.size() < shortest)
        audio.resize(shortest, 0.0f);
    return audio;
}

// Runs on the analysis thread; the classifier's stop callback reads the shared flag. Each start is
// moved back by 0.5 s so that times count from the take's own beginning. An empty window list
// counts as a failure. An error is reported as "stopped" once the flag is set, so the diagnostics
// name the lost race rather than the classifier's text.
Report analyse(const std::vector<float>& samples, const Classifier& classifier, const std::atomic<bool>& stopped,
               const std::function<double()>& elapsed)
{
    Report report;
    const auto classified = classifier(padded(samples), [&stopped] { return stopped.load(); });
    if (classified) {
        for (Window window : *classified) {
            window.start -= 0.5;
            report.windows.push_back(window);
        }
        if (report.windows.empty())
            report.failure = u"no windows"_s;
    } else {
        report.failure = stopped.load() ? u"stopped"_s : classified.error();
    }
    report.analysisSeconds = elapsed();
    return report;
}

} // namespace

// Both overloads rest on this one: none for a failed report or one with no windows, otherwise the
// largest speech value.
std::optional<double> Report::maxSpeech() const
{
    if (failure || windows.empty())
        return std::nullopt;
    double highest = windows.front().speech;
    for (const Window& window : windows)
        highest = std::max(highest, window.speech);
    return highest;
}

// A window from start to start + duration counts when it ends after from − 1 and starts before to
// + 1. For example, with from = 3 and to = 4, a 1 s window at 1.5 ends at 2.5 > 2, so it counts.
std::optional<double> Report::maxSpeech(double from, double to) const
{
    if (!maxSpeech())
        return std::nullopt;
    double highest = 0;
    for (const Window& window : windows) {
        if (window.start + window.duration > from - 1 && window.start < to + 1)
            highest = std::max(highest, window.speech);
    }
    return highest;
}

QString Report::summary() const
{
    const auto highest = maxSpeech();
    if (!highest) {
        const QString why = failure.value_or(u"no windows"_s);
        return u"unavailable after "_s + decimal(analysisSeconds, 2) + u" s ("_s + why + u"): decoded as before"_s;
    }
    // The earliest window that reaches the peak gives the reported time; one always exists because
    // the peak was taken from these windows.
    const auto first = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.speech == *highest; });
    QString line = u"max "_s + decimal(*highest, 3) + u" at "_s + decimal(first->start, 2) + u" s, "_s
        + QString::number(windows.size()) + u" windows in "_s + decimal(analysisSeconds, 2) + u" s"_s;
    // Below the threshold the line also says the take is skipped, matching the gate that uses
    // decodeThreshold.
    if (*highest < decodeThreshold)
        line += u": no speech (under "_s + decimal(decodeThreshold, 2) + u"), not decoded"_s;
    return line;
}

// Adapts the platform classifier to Window values, passing the stop callback through and its error
// text unchanged.
Classifier soundClassifier()
{
    return [](const std::vector<float>& samples, const std::function<bool()>& stop)
               -> core::Expected<std::vector<Window>, QString> {
        auto classified = platform::classifySpeech(samples, stop);
        if (!classified)
            return core::unexpected(classified.error());
        std::vector<Window> windows;
        windows.reserve(classified->size());
        for (const platform::SpeechClassification& c : *classified)
            windows.push_back({c.start, c.duration, c.speech});
        return windows;
    };
}

double defaultTimeout(std::size_t sampleCount)
{
    // For example, 30 s of audio (480000 samples) gives 2 + 3 = 5 s; from 60 s of audio on, the
    // value stays at 8 s.
    return std::min(2 + 0.1 * (double(sampleCount) / 16000), 8.0);
}

QCoro::Task<Report> measure(std::vector<float> samples, Classifier classifier, std::optional<double> timeout,
                            core::CancelToken token)
{
    const auto started = core::Clock::now();
    const auto elapsed = [started] { return core::secondsSince(started); };
    const double limit = timeout.value_or(defaultTimeout(samples.size()));
    // The flag is shared-owned because the detached thread may outlive this coroutine.
    const auto stopped = std::make_shared<std::atomic<bool>>(false);
    const auto stopWith = [stopped, elapsed](QString why) {
        stopped->store(true);
        Report report;
        report.failure = std::move(why);
        report.analysisSeconds = elapsed();
        return report;
    };
    // An already cancelled token answers before any thread is started.
    if (token.isCancelled())
        co_return stopWith(u"cancelled"_s);

    core::OneShot<Report> answer;
    auto registration = token.onCancel([answer, stopWith] { answer.resume(stopWith(u"cancelled"_s)); });
    // The analysis owns its copies; an answer that comes after the race is dropped.
    std::thread([answer, stopped, elapsed, samples = std::move(samples), classifier = std::move(classifier)] {
        answer.resume(analyse(samples, classifier, *stopped, elapsed));
    }).detach();
    // The sleep is cancelled once an answer is in, so a finished measurement reports no time-out.
    auto deadline = core::spawn([answer, stopWith, limit](core::CancelToken sleeping) -> QCoro::Task<void> {
        if (co_await core::sleepFor(core::seconds(limit), sleeping))
            answer.resume(stopWith(u"timed out after "_s + decimal(limit, 1) + u" s"_s));
    });

    Report report = co_await answer;
    // Drops the cancel callback once the answer is in, then stops the deadline task.
    registration.reset();
    deadline.cancel();
    co_return report;
}

} // namespace parlo::SpeechPresence
