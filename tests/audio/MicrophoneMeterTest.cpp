/*
 * Tests MicrophoneMeter, which ingests timestamped audio buffers and answers reading requests with
 * a state, a level and counters that depend on the time asked and on whether the reading is final.
 * The first constructor argument is the start time: readings stay waiting until one second after
 * it, then become noData if no buffer has come. A final reading freezes the meter, so later
 * buffers are ignored. Buffers of one constant value make RMS, peak and level computable by hand.
 * The file also checks QuietInputSettings fallbacks and MicrophoneMonitor's start, tick and stop
 * sequence.
 */
#include "support/QtPrinters.h"

#include "audio/MicrophoneMeter.h"
#include "audio/MicrophoneMonitor.h"
#include "audio/QuietInputSettings.h"
#include "platform/settings/InMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parlo;
using parlo::platform::AudioBuffer;
using parlo::platform::AudioFormat;
using State = MicrophoneReading::State;

namespace {

// At 16 kHz, 1600 frames last 0.1 s; audioDuration and the 0.1 s spacing of ingests below rely on
// that.
std::unique_ptr<AudioBuffer> constant(float value, qsizetype frames = 1600, double rate = 16000)
{
    auto buffer = AudioBuffer::make(AudioFormat::standard(rate, 1), frames);
    buffer->setFrameLength(frames);
    std::fill_n(buffer->floatChannel(0), frames, value);
    return buffer;
}

// Passes an empty device description, so only the meter's own state shapes the reading.
MicrophoneReading readingAt(MicrophoneMeter& meter, double now, bool isFinal = false)
{
    return meter.reading(MicrophoneDevice {}, isFinal, now);
}

} // namespace

TEST(MicrophoneMeter, StatesOverATake)
{
    MicrophoneMeter meter(100.0, 0.001);
    EXPECT_EQ(readingAt(meter, 100.9).state, State::waiting);
    EXPECT_EQ(readingAt(meter, 101.0).state, State::noData);

    meter.ingest(*constant(0.1f), 101.1);
    auto receiving = readingAt(meter, 101.2);
    EXPECT_EQ(receiving.state, State::receiving);
    // Level maps dBFS onto 0 to 1 over a 60 dB span: 0.1 is −20 dB, so (−20 + 60) / 60 ≈ 0.667.
    EXPECT_NEAR(receiving.level, (20 * std::log10(0.1) + 60) / 60, 1e-6);
    EXPECT_EQ(receiving.bufferCount, 1u);
    EXPECT_NEAR(receiving.audioDuration, 0.1, 1e-9);

    // The last buffer came at 101.1, so at 102.1 it is 1 s old. The reading turns interrupted and
    // its level drops to 0, while rms keeps the last buffer's value.
    auto stalled = readingAt(meter, 102.1); // no buffer for 1 s
    EXPECT_EQ(stalled.state, State::interrupted);
    EXPECT_EQ(stalled.level, 0);
    EXPECT_NEAR(*stalled.lastBufferAge, 1.0, 1e-9);
    EXPECT_NEAR(stalled.rms, 0.1, 1e-6); // no new samples: the last buffer's values

    auto final = readingAt(meter, 102.2, true);
    EXPECT_TRUE(final.isFinal);
    meter.ingest(*constant(0.5f), 102.3); // after the final reading: ignored
    EXPECT_EQ(readingAt(meter, 102.4).bufferCount, 1u);
}

TEST(MicrophoneMeter, FinalReadingWithoutBuffersIsNoData)
{
    // A final reading with no buffers reports noData even at 0.2 s, before the one-second wait
    // that otherwise separates waiting from noData.
    MicrophoneMeter meter(0, 0.001);
    EXPECT_EQ(readingAt(meter, 0.2, true).state, State::noData);
}

TEST(MicrophoneMeter, DigitalSilence)
{
    MicrophoneMeter meter(0, 0.001);
    // Ten 0.1 s buffers of exact zeros, each followed by a reading. The final reading calls this
    // silent rather than noData, with no signal and no loud windows.
    for (int i = 0; i < 10; ++i) {
        meter.ingest(*constant(0.0f), 0.1 * i);
        readingAt(meter, 0.1 * i + 0.05);
    }
    auto final = readingAt(meter, 1.0, true);
    EXPECT_EQ(final.state, State::silent);
    EXPECT_EQ(final.level, 0);
    EXPECT_FALSE(final.receivedSignal);
    EXPECT_EQ(final.loudWindowCount, 0);
}

TEST(MicrophoneMeter, SixteenBitFullScaleAndNonFiniteSamples)
{
    MicrophoneMeter meter(0, 0.001);
    // 100 frames times 2 channels fill one plane with 200 int16 values, all −32768. This
    // full-scale value normalises to magnitude 1.0, so peak, rms and level all reach 1.0.
    AudioFormat int16 {16000, 2, AudioFormat::SampleFormat::int16, true};
    auto buffer = AudioBuffer::make(int16, 100);
    buffer->setFrameLength(100);
    std::fill_n(reinterpret_cast<qint16*>(buffer->plane(0)), 200, qint16(-32768));
    meter.ingest(*buffer, 0);
    auto reading = readingAt(meter, 0.05);
    EXPECT_DOUBLE_EQ(reading.peak, 1.0);
    EXPECT_DOUBLE_EQ(reading.rms, 1.0);
    EXPECT_DOUBLE_EQ(reading.level, 1.0);

    // Nine NaN samples and one 0.5: only finite samples are counted, so rms over this buffer is
    // 0.5, not NaN.
    auto nan = constant(std::nanf(""), 10);
    nan->floatChannel(0)[0] = 0.5f;
    meter.ingest(*nan, 0.06);
    EXPECT_DOUBLE_EQ(readingAt(meter, 0.07).rms, 0.5); // one finite sample counted
}

TEST(MicrophoneMeter, FinalRecountAgainstTheNoiseFloor)
{
    MicrophoneMeter meter(0, 0.001);
    // 80 buffers at 0.002 and then 20 at 0.05. The running count treats all 100 windows as loud,
    // but the final reading recounts them against a floor derived from the take (0.00632 per the
    // expectation), leaving the 20 loud ones.
    for (int i = 0; i < 100; ++i) {
        meter.ingest(*constant(i < 80 ? 0.002f : 0.05f), 0.1 * i);
        readingAt(meter, 0.1 * i + 0.05);
    }
    EXPECT_EQ(readingAt(meter, 10.05).loudWindowCount, 100); // running count
    EXPECT_EQ(readingAt(meter, 10.1, true).loudWindowCount, 20); // threshold 0.00632

    // With only three windows, the final reading keeps the running count of 3 instead of
    // recounting.
    MicrophoneMeter few(0, 0.001);
    for (int i = 0; i < 3; ++i) {
        few.ingest(*constant(0.002f), 0.1 * i);
        readingAt(few, 0.1 * i + 0.05);
    }
    EXPECT_EQ(readingAt(few, 0.4, true).loudWindowCount, 3); // 3 windows: the running count stands
}

// Values of the wrong type fall back to the defaults: the string "5" leaves 3 windows and "x"
// leaves −50 dB, while the double −40 is used. −40 dB becomes amplitude 10^(−40/20) = 0.01.
TEST(QuietInputSettings, DefaultsForMissingOrMistypedValues)
{
    platform::InMemorySettingsStore settings;
    EXPECT_EQ(quietInputPeakDecibels(settings), -50.0);
    EXPECT_EQ(quietInputMinimumWindows(settings), 3);
    EXPECT_EQ(quietInputWindowDecibels(settings), -60.0);
    settings.set("quietInputMinimumWindows", QStringLiteral("5"));
    settings.set("quietInputPeakDecibels", QStringLiteral("x"));
    settings.set("quietInputWindowDecibels", -40.0);
    EXPECT_EQ(quietInputMinimumWindows(settings), 3);
    EXPECT_EQ(quietInputPeakDecibels(settings), -50.0);
    EXPECT_NEAR(MicrophoneMeter::speechWindowAmplitude(quietInputWindowDecibels(settings)), 0.01, 1e-12);
}

// The monitor reports once per effective start and once, as final, per effective stop. A stop
// before start, the repeated start and stop calls, and a tick after stop add nothing, so the three
// readings are the start, the tick at 0.1 and the final one.
TEST(MicrophoneMonitor, OneReadingAtStartAndOneFinalAtStop)
{
    auto meter = std::make_shared<MicrophoneMeter>(0, 0.001);
    std::vector<MicrophoneReading> readings;
    double now = 0;
    MicrophoneMonitor monitor(QUuid::createUuid(), meter, {}, nullptr,
                              [&](const MicrophoneReading& r) { readings.push_back(r); });
    // Drives the monitor's clock from the test's now variable, so the tick's time is under test
    // control.
    monitor.setUptime([&] { return now; });
    monitor.stop(); // never started: nothing
    EXPECT_TRUE(readings.empty());
    monitor.start();
    monitor.start();
    now = 0.1;
    monitor.tick();
    monitor.stop();
    monitor.stop();
    monitor.tick();
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_FALSE(readings[1].isFinal);
    EXPECT_TRUE(readings[2].isFinal);
}
