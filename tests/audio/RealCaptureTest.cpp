#include "support/QtPrinters.h"

#include "audio/MicrophoneInput.h"
#include "audio/MicrophoneMeter.h"
#include "audio/MicrophoneSession.h"
#include "audio/PCMCollector.h"
#include "core/Sleep.h"
#include "platform/audio/QtMicrophoneCapture.h"
#include "platform/audio/QtMicrophoneReader.h"
#include "support/Async.h"
#include "support/PrivateSoundServer.h"
#include "support/WavFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace parlo;
using parlo::test::PrivateSoundServer;
using parlo::test::run;

namespace {

constexpr double toneFrequency = 1000;
constexpr double toneAmplitude = 0.5;

// A 16-bit stereo WAV file with a sine tone.
void writeTone(const QString& path, double seconds)
{
    ASSERT_TRUE(test::writeStereoWav(path, seconds, [](double t) {
        return toneAmplitude * std::sin(2 * std::numbers::pi * toneFrequency * t);
    }));
}

// The strength of one frequency in the samples (Goertzel), as an amplitude.
double amplitudeAt(const std::vector<float>& samples, double frequency, double rate)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (float x : samples) {
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(samples.size());
}

} // namespace

// Records a tone played into a private sound server through the Qt capture layer and
// checks the level meter and the 16 kHz samples.
TEST(RealCapture, ToneThroughAPrivateSoundServer)
{
    PrivateSoundServer server;
    if (!server.ready())
        GTEST_SKIP() << "no sound server could be started for the capture test: " << server.why();

    const QString tone = server.path(QStringLiteral("tone.wav"));
    writeTone(tone, 20);
    ASSERT_TRUE(server.play(tone));

    auto capture = std::make_shared<platform::QtMicrophoneCapture>();
    auto opened = run(MicrophoneSession::openWithTimeout(capture, std::nullopt, 4));
    ASSERT_TRUE(opened) << opened.error().message().toStdString();
    auto session = opened->session;
    EXPECT_GT(session->format().sampleRate, 0);

    // The device questions see the test source as the default input, also as the one
    // the session records from.
    platform::QtMicrophoneReader reader;
    const auto defaultInput = reader.uint32Property(platform::AudioProperty::defaultInputDevice, platform::audioSystemObject);
    ASSERT_TRUE(defaultInput);
    const MicrophoneDevice described = MicrophoneInput::describeDevice(defaultInput, MicrophoneDevice::Source::systemDefault, reader);
    EXPECT_TRUE(described.name && !described.name->isEmpty());
    EXPECT_EQ(described.isConnected, true);
    const auto uid = reader.stringProperty(platform::AudioProperty::deviceUID, *defaultInput);
    ASSERT_TRUE(uid);
    EXPECT_EQ(reader.deviceForUID(*uid), defaultInput);
    EXPECT_EQ(MicrophoneInput::currentDevice(session.get(), reader).id, defaultInput);

    auto meter = std::make_shared<MicrophoneMeter>(systemUptime(), 0.001);
    std::shared_ptr<PCMCollector> collector = std::move(*PCMCollector::make(session->format()));
    auto started = run(session->startAsync(4, [meter, collector](platform::AudioBuffer& buffer) {
        meter->ingest(buffer, systemUptime());
        (void)collector->append(buffer);
    }));
    ASSERT_TRUE(started) << started.error().message().toStdString();
    // The server takes a moment before the first buffer; then audio flows in real time.
    for (int i = 0; i < 150 && meter->reading(MicrophoneDevice {}, false, systemUptime()).audioDuration < 1.5; ++i)
        run(core::sleepFor(core::seconds(0.1)));
    session->stop();
    const MicrophoneReading reading = meter->reading(MicrophoneDevice {}, true, systemUptime());
    auto samples = collector->finish();
    ASSERT_TRUE(samples);

    EXPECT_EQ(reading.state, MicrophoneReading::State::receiving);
    EXPECT_TRUE(reading.receivedSignal);
    EXPECT_NEAR(reading.peak, toneAmplitude, 0.05);
    EXPECT_GT(reading.audioDuration, 1.0);
    ASSERT_GT(samples->size(), 16000u);
    // The last second: the tone plays throughout it.
    const std::vector<float> second(samples->end() - 16000, samples->end());
    EXPECT_NEAR(amplitudeAt(second, toneFrequency, 16000), toneAmplitude, 0.05);
    EXPECT_LT(amplitudeAt(second, 1500, 16000), 0.01);
}
