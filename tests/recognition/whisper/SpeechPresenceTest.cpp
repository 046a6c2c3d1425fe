/*
 * Tests speech-presence measurement at 16 kHz, using synthetic signals and stub classifiers. The
 * platform classifier scores 1 s windows every 0.25 s, high for a voiced signal and low for noise
 * or silence. SpeechPresence::measure pads the take before classifying and shifts the windows back
 * by the leading padding. It reports failures, time-outs and cancellation as text in the Report
 * rather than throwing, and it tells a still-running analysis to stop through the stop callback.
 * Report::maxSpeech and summary turn the windows into a peak score and a one-line description.
 */
#include "recognition/whisper/SpeechPresence.h"
#include "core/Clock.h"
#include "core/Sleep.h"
#include "platform/speech/SpeechClassifier.h"
#include "support/Async.h"
#include "support/QtPrinters.h"
#include "support/SpeechLikeSignal.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

using namespace parlo;
using SpeechPresence::Report;
using SpeechPresence::Window;

namespace {

// Syllables of a voiced sound (a gliding pulse train through a vowel-like resonance)
// with short pauses, over faint noise.
std::vector<float> speechLike(double seconds)
{
    // At 16000 samples per second, e.g. 3 s gives 48000 samples.
    const int count = int(seconds * 16000);
    std::vector<float> samples(std::size_t(count), 0.0f);
    // Fixed seed 7 gives the same noise on every run, so the score thresholds below are
    // reproducible.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.001);
    test::SpeechLikeSignal voice(16000, 0.97);
    for (int i = 0; i < count; ++i) {
        const double y = voice.next(double(i) / 16000);
        // The voice is scaled to 0.02 over noise with standard deviation 0.001, so it is quiet but
        // clearly above the floor.
        samples[std::size_t(i)] = float(0.02 * y + noise(random));
    }
    return samples;
}

std::vector<float> whiteNoise(double seconds)
{
    std::mt19937 random(11);
    // Loud noise (standard deviation 0.1) with no voiced structure, which must still score under
    // 0.1.
    std::normal_distribution<double> noise(0.0, 0.1);
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (float& s : samples)
        s = float(noise(random));
    return samples;
}

double highest(const std::vector<platform::SpeechClassification>& windows)
{
    // Starting at 0 makes an empty list give 0.
    double top = 0;
    for (const auto& w : windows)
        top = std::max(top, w.speech);
    return top;
}

// A classifier that records the length it was given and answers `windows`.
SpeechPresence::Classifier answering(std::vector<Window> windows, std::size_t* seen = nullptr)
{
    // The windows are captured by value, so every call answers the same list. When `seen` is
    // given, it receives the sample count, which lets a test see the padding. The stop callback is
    // ignored.
    return [windows, seen](const std::vector<float>& samples, const std::function<bool()>&)
               -> core::Expected<std::vector<Window>, QString> {
        if (seen)
            *seen = samples.size();
        return windows;
    };
}

// A classifier that runs until it is told to stop.
SpeechPresence::Classifier runningUntilStopped(std::atomic<bool>& stoppedSeen)
{
    return [&stoppedSeen](const std::vector<float>&, const std::function<bool()>& stop)
               -> core::Expected<std::vector<Window>, QString> {
        // Polls the stop callback every millisecond and never ends by itself. `stoppedSeen` is
        // captured by reference, so each test waits for it before the flag's frame ends.
        while (!stop())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stoppedSeen = true;
        return core::unexpected(u"stopped by request"_s);
    };
}

} // namespace

TEST(SpeechClassifier, SpeechScoresHighNoiseAndSilenceLow)
{
    const auto speech = platform::classifySpeech(speechLike(3), {});
    ASSERT_TRUE(speech.hasValue());
    // 48000 samples with 16000-sample windows at 4000-sample steps start at 0, 0.25, … 2.0, which
    // is 9 windows; the last ends exactly at 3.0 s.
    ASSERT_EQ(speech->size(), 9u); // 1 s windows starting every 0.25 s up to 2.0 s
    EXPECT_DOUBLE_EQ(speech->back().start, 2.0);
    EXPECT_DOUBLE_EQ(speech->back().duration, 1.0);
    EXPECT_GT(highest(*speech), 0.8);

    EXPECT_LT(highest(*platform::classifySpeech(whiteNoise(3), {})), 0.1);
    EXPECT_EQ(highest(*platform::classifySpeech(std::vector<float>(16000, 0.0f), {})), 0.0);
    // Exactly one second gives one window and one sample less gives none, so a full second is the
    // minimum classifiable length.
    EXPECT_EQ(platform::classifySpeech(std::vector<float>(16000, 0.0f), {})->size(), 1u);
    EXPECT_TRUE(platform::classifySpeech(std::vector<float>(15999, 0.0f), {})->empty());
}

TEST(SpeechClassifier, StopsWhenAsked)
{
    // A stop callback that is true from the start ends the classification with an error instead of
    // windows.
    const auto stopped = platform::classifySpeech(speechLike(2), [] { return true; });
    ASSERT_FALSE(stopped.hasValue());
    EXPECT_EQ(stopped.error(), u"cancelled"_s);
}

TEST(SpeechPresenceMeasure, PadsTheTakeAndShiftsWindowsBack)
{
    struct Case {
        std::size_t samples;
        std::size_t classified;
    } cases[] = {{0, 16000}, {3200, 19200}, {32000, 48000}};
    for (const Case& c : cases) {
        std::size_t seen = 0;
        const Report report = test::run(SpeechPresence::measure(std::vector<float>(c.samples, 0.1f),
                                                                answering({{0, 1, 0.05}, {0.25, 1, 0.09}}, &seen)));
        EXPECT_EQ(seen, c.classified);
        EXPECT_EQ(report.windows, (std::vector<Window>{{-0.5, 1, 0.05}, {-0.25, 1, 0.09}}));
        EXPECT_FALSE(report.failure);
        // The peak, 0.09, is under the decode threshold.
        EXPECT_LT(*report.maxSpeech(), SpeechPresence::decodeThreshold); // not decoded
    }
}

TEST(SpeechPresenceMeasure, FailuresAreReportedNotThrown)
{
    // An empty answer is a failure in its own right, and a failed report has no peak.
    const Report none = test::run(SpeechPresence::measure({}, answering({})));
    EXPECT_EQ(none.failure, u"no windows"_s);
    EXPECT_FALSE(none.maxSpeech());

    const SpeechPresence::Classifier broken = [](const std::vector<float>&, const std::function<bool()>&)
        -> core::Expected<std::vector<Window>, QString> { return core::unexpected(u"no classifier"_s); };
    // The classifier's own error text becomes the failure unchanged.
    EXPECT_EQ(test::run(SpeechPresence::measure({}, broken)).failure, u"no classifier"_s);
}

TEST(SpeechPresenceMeasure, TimesOutAndStopsTheAnalysis)
{
    // The analysis never ends by itself: only the time-out, in virtual time, ends the wait.
    core::ScopedVirtualTime virtualTime;
    std::atomic<bool> stoppedSeen = false;
    // 160000 samples is 10 s, so the default time-out is 2 + 0.1 × 10 = 3.0 s. Virtual time lets
    // the wait end without real delay.
    const Report report = test::run(SpeechPresence::measure(std::vector<float>(160000), runningUntilStopped(stoppedSeen)));
    EXPECT_EQ(report.failure, u"timed out after 3.0 s"_s); // 2 + 0.1 × 10 s
    EXPECT_TRUE(report.windows.empty());
    EXPECT_DOUBLE_EQ(report.analysisSeconds, 3.0);
    // The report comes back first; the stop request reaches the classifier afterwards.
    EXPECT_TRUE(test::runUntil([&] { return bool(stoppedSeen); }));

    // 60 s is 960000 samples, which gives 2 + 0.1 × 60 = 8.0 s.
    EXPECT_DOUBLE_EQ(SpeechPresence::defaultTimeout(60 * 16000), 8.0);
    stoppedSeen = false;
    // An explicit time-out replaces the length-based default.
    EXPECT_EQ(test::run(SpeechPresence::measure({}, runningUntilStopped(stoppedSeen), 0.5)).failure,
              u"timed out after 0.5 s"_s);
    // The analysis writes to this frame until it stops.
    EXPECT_TRUE(test::runUntil([&] { return bool(stoppedSeen); }));
}

TEST(SpeechPresenceMeasure, CancellationAnswersAtOnce)
{
    std::atomic<bool> stoppedSeen = false;
    core::CancellationSource source;
    // Cancels 20 ms into the run; the classifier never ends by itself, so only the cancellation
    // can produce the report.
    QTimer::singleShot(20, [source] { source.cancel(); });
    const Report report = test::run(SpeechPresence::measure(std::vector<float>(16000), runningUntilStopped(stoppedSeen),
                                                            std::nullopt, source.token()));
    EXPECT_EQ(report.failure, u"cancelled"_s);
    EXPECT_TRUE(test::runUntil([&] { return bool(stoppedSeen); }));
}

TEST(SpeechPresenceReport, MaxSpeechAroundASpanAndSummary)
{
    Report report;
    report.windows = {{0, 1, 0.3}, {2, 1, 0.874}, {6, 1, 0.2}};
    report.analysisSeconds = 0.123;
    EXPECT_EQ(report.maxSpeech(), 0.874);
    // The span is widened by one second on each side. Neither [2, 3] nor [6, 7] overlaps [3.5,
    // 5.9], so the result is 0.0 rather than empty.
    EXPECT_EQ(report.maxSpeech(4.5, 4.9), 0.0); // nothing overlaps [3.5, 5.9]
    // Widened to [3.9, 6.5], the span now overlaps the window [6, 7] scored 0.2.
    EXPECT_EQ(report.maxSpeech(4.9, 5.5), 0.2);
    // The score is shown with three decimals, the window start and the analysis time with two
    // (0.123 becomes 0.12).
    EXPECT_EQ(report.summary(), u"max 0.874 at 2.00 s, 3 windows in 0.12 s"_s);

    // Fields in order: windows, analysisSeconds, failure.
    Report quiet{{{-0.5, 1, 0.05}}, 0.5, std::nullopt};
    // A peak under 0.10 appends the no-speech and not-decoded tail.
    EXPECT_EQ(quiet.summary(), u"max 0.050 at -0.50 s, 1 windows in 0.50 s: no speech (under 0.10), not decoded"_s);

    report.failure = u"timed out after 3.0 s"_s;
    // A failure empties both maxSpeech overloads even though windows are still present.
    EXPECT_FALSE(report.maxSpeech());
    EXPECT_FALSE(report.maxSpeech(0, 10));
    EXPECT_EQ(report.summary(), u"unavailable after 0.12 s (timed out after 3.0 s): decoded as before"_s);
}
