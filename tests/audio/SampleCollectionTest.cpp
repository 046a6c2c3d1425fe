/*
 * Tests the sample path after capture. PCMCollector turns any input format into 16 kHz mono
 * floats, cuts the take at a sample limit and fails on non-finite input. LiveInputGain adapts a
 * gain per buffer and also computes a boost for a whole take. RecognitionOperation checks a
 * deadline and cancellation. Helpers build sine and constant buffers so that expected RMS, peak
 * and gain values follow from simple arithmetic. The gain cases show three rules: the gain rises
 * by at most 1.06 per buffer, it aims at a speech level of 0.1 within 1 to 10, and peak times gain
 * is held to 0.98.
 */
#include "support/QtPrinters.h"

#include "audio/LiveInputGain.h"
#include "audio/PCMCollector.h"
#include "audio/RecognitionOperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace parlo;
using parlo::platform::AudioBuffer;
using parlo::platform::AudioFormat;

namespace {

// A sine of `frequency` Hz and `amplitude`, the same in every channel, continuing at `start`.
std::unique_ptr<AudioBuffer> tone(const AudioFormat& format, qsizetype frames, double frequency, double amplitude,
                                  qsizetype start = 0)
{
    // The phase uses start + i, so buffers made with consecutive starts continue one unbroken
    // sine.
    auto buffer = AudioBuffer::make(format, frames);
    buffer->setFrameLength(frames);
    for (int c = 0; c < format.channelCount; ++c) {
        float* data = buffer->floatChannel(c);
        // Writes every floatStride()-th float from the start of the channel, so each frame's
        // sample lands at its stride offset.
        for (qsizetype i = 0; i < frames; ++i)
            data[i * buffer->floatStride()] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(start + i) / format.sampleRate));
    }
    return buffer;
}

std::unique_ptr<AudioBuffer> constant(float value, qsizetype frames, int channels = 1)
{
    auto buffer = AudioBuffer::make(AudioFormat::standard(16000, channels), frames);
    buffer->setFrameLength(frames);
    for (int c = 0; c < channels; ++c)
        std::fill_n(buffer->floatChannel(c), frames, value);
    return buffer;
}

// RMS accumulated in double; an empty span gives 0 instead of dividing by zero.
double rms(std::span<const float> samples)
{
    double squares = 0;
    for (float x : samples)
        squares += double(x) * x;
    return samples.empty() ? 0 : std::sqrt(squares / double(samples.size()));
}

} // namespace

TEST(PCMCollector, StereoFortyEightKilohertzBecomesSixteenKilohertzMono)
{
    const AudioFormat stereo = AudioFormat::standard(48000, 2);
    auto collector = PCMCollector::make(stereo);
    ASSERT_TRUE(collector);
    // Twelve 4000-frame buffers at 48 kHz make 48000 frames, or 1 s, which should come out near
    // 16000 mono samples; ±64 gives slack.
    for (int i = 0; i < 12; ++i) // 1 s
        ASSERT_TRUE((*collector)->append(*tone(stereo, 4000, 440, 0.5, i * 4000)));
    auto samples = (*collector)->finish();
    ASSERT_TRUE(samples);
    EXPECT_NEAR(double(samples->size()), 16000, 64);
    // The tone's level survives: RMS of a 0.5 sine is 0.354 (skip the filter's edges).
    EXPECT_NEAR(rms(std::span(*samples).subspan(1000, 14000)), 0.5 / std::sqrt(2.0), 0.01);

    EXPECT_EQ((*collector)->finish()->size(), 0u); // a second finish: empty
    EXPECT_TRUE((*collector)->append(*tone(stereo, 4000, 440, 0.5)));
    EXPECT_EQ((*collector)->finish()->size(), 0u); // appends after finish do nothing
}

TEST(PCMCollector, CutsTheTakeAtTheLimit)
{
    auto collector = PCMCollector::make(AudioFormat::standard(16000, 1));
    ASSERT_TRUE(collector);
    auto buffer = constant(0.1f, 4096);
    // Appends 4096-sample buffers until 8192 samples past sampleLimit. Every append still
    // succeeds, limitReached turns true, and finish returns exactly sampleLimit samples.
    for (qsizetype total = 0; total < PCMCollector::sampleLimit + 8192; total += 4096)
        ASSERT_TRUE((*collector)->append(*buffer));
    EXPECT_TRUE((*collector)->limitReached());
    EXPECT_EQ(qsizetype((*collector)->finish()->size()), PCMCollector::sampleLimit);
}

TEST(PCMCollector, FailuresDiscardTheTake)
{
    // A rate of 0 cannot be converted, so make fails before any samples arrive.
    EXPECT_EQ(PCMCollector::make(AudioFormat::standard(0, 1)).error().message, "マイクの音声形式を変換できません。");

    auto collector = PCMCollector::make(AudioFormat::standard(16000, 1));
    ASSERT_TRUE((*collector)->append(*constant(0.1f, 100)));
    auto infinite = constant(INFINITY, 100);
    // An infinite sample makes append fail and closes the collector. Later appends return true but
    // add nothing, and finish reports the failure instead of returning the 100 good samples.
    EXPECT_FALSE((*collector)->append(*infinite));
    EXPECT_TRUE((*collector)->append(*constant(0.1f, 100))); // closed: ignored
    auto finished = (*collector)->finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().message, "音声データに無効な値が含まれています。");
}

TEST(LiveInputGain, FollowsQuietSpeechAndNeverClips)
{
    LiveInputGain quiet(1.0);
    double gain = 1;
    // Forty buffers at 0.02: from 1 the gain climbs by 1.06 per buffer, and 1.06^28 ≈ 5.11 would
    // pass the 0.1 / 0.02 = 5 target, so it stops at 5.
    for (int i = 0; i < 40; ++i) {
        auto buffer = constant(0.02f, 160);
        gain = quiet.apply(*buffer);
    }
    EXPECT_NEAR(gain, 5.0, 1e-6); // 1.06^n capped at 0.1 / 0.02
    LiveInputGain climbing(1.0);
    auto first = constant(0.02f, 160);
    // apply returns the new gain and also scales the buffer in place: 0.02 × 1.06.
    EXPECT_NEAR(climbing.apply(*first), 1.06, 1e-12);
    EXPECT_NEAR(first->floatChannel(0)[0], 0.02f * 1.06f, 1e-6);

    LiveInputGain silence(3.0);
    auto zeros = constant(0.0f, 160);
    EXPECT_NEAR(silence.apply(*zeros), 3.0, 1e-12); // speech level below 0.0005: kept
    auto loud = constant(0.49f, 160);
    EXPECT_NEAR(silence.apply(*loud), 1.0, 1e-12); // 0.98 / 0.49 = 2, but speech level 0.49 targets 1
    EXPECT_NEAR(silence.gain(), 1.0, 1e-12);

    // The constructor clamps the starting gain into 1 to 10: 25 becomes 10 and 0.5 becomes 1.
    LiveInputGain clamped(25);
    EXPECT_EQ(clamped.gain(), 10);
    EXPECT_EQ(LiveInputGain(0.5).gain(), 1);
}

TEST(LiveInputGain, PeakRuleLimitsTheStartingGain)
{
    // At a speech level below 0.0005 the speech target leaves the gain alone, but the one 0.49
    // sample times 3 would pass 0.98, so the peak rule cuts the gain to 0.98 / 0.49 = 2.
    LiveInputGain gain(3.0);
    auto buffer = constant(0.0003f, 160); // quiet: speech level stays below 0.0005
    buffer->floatChannel(0)[0] = 0.49f; // …but one loud sample
    EXPECT_NEAR(gain.apply(*buffer), 2.0, 1e-9);
    EXPECT_NEAR(gain.gain(), 2.0, 1e-9);
}

TEST(LiveInputGain, BoostForARecordedTake)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double expected;
    };
    std::vector<float> loudEnough(16000, 0.09f);
    std::vector<float> quiet(16000, 0.02f);
    std::vector<float> quietWithPeak = quiet;
    quietWithPeak[5] = 0.49f;
    // boostGain uses the 95th percentile of window levels. At 0.09 it gives 1, at 0.02 it gives
    // 0.1 / 0.02 = 5, and a 0.49 peak caps that at 2. An 800-sample take, shorter than a window,
    // uses the whole-array RMS, and near-silence gives 1.
    const Case cases[] = {
        {"empty", {}, 1},
        {"95th percentile 0.09: nearly loud enough", loudEnough, 1},
        {"0.02: five times", quiet, 5},
        {"0.02 with a 0.49 peak: limited by the peak", quietWithPeak, 2},
        {"shorter than a window: whole-array RMS", std::vector<float>(800, 0.02f), 5},
        {"silence", std::vector<float>(16000, 0.0001f), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LiveInputGain::boostGain(c.samples, 16000), c.expected, 1e-6);
    }
    // applyGain scales and then clips at ±0.98: 0.5 × 4 = 2 becomes 0.98, while 0.1 × 4 = 0.4 is
    // kept.
    EXPECT_EQ(LiveInputGain::applyGain({0.5f, -0.5f, 0.1f}, 4), (std::vector<float> {0.98f, -0.98f, 0.4f}));
    // A gain of 1.001 returns the samples unchanged: 0.5 stays exactly 0.5 rather than becoming
    // 0.5005.
    EXPECT_EQ(LiveInputGain::applyGain({0.5f}, 1.001), std::vector<float> {0.5f});
}

TEST(RecognitionOperation, CancellationWinsOverTheDeadline)
{
    // A deadline an hour away lets checkpoint pass. A deadline already past fails with the timeout
    // message, and after cancel() the same checkpoint reports cancellation instead, so
    // cancellation takes precedence over the deadline.
    RecognitionOperation running(core::Clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(running.checkpoint());

    RecognitionOperation late(core::Clock::now() - std::chrono::seconds(1));
    auto timedOut = late.checkpoint();
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error().message(), "音声認識がタイムアウトしました。短く区切ってお試しください。");
    late.cancel();
    EXPECT_TRUE(late.checkpoint().error().isCancellation());
}
