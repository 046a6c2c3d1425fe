// One take through the real recogniser: the model file fetched over a loopback server
// and verified by its SHA-1, loaded into whisper.cpp, a recording from the microphone
// decoded with the filters. The tiny model's text is meaningless; what counts is that
// every stage runs and the take ends without hanging.
#include "platform/fakes/FakeMicrophoneCapture.h"
#include "platform/fakes/FakeMicrophoneReader.h"
#include "platform/whisper/LinuxWhisperInference.h"
#include "recognition/whisper/WhisperSpeechEngine.h"
#include "support/Async.h"
#include "support/ServedWhisperModel.h"
#include "support/QtPrinters.h"
#include "support/TinyWhisperModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace parlo;

TEST(RealWhisperEngine, RecordsDownloadsLoadsAndDecodesATake)
{
    // The server hands out the tiny model's bytes, and the path callback ignores the variant it is
    // given, so every variant resolves to one file in the temporary home.
    test::ServedWhisperModel served(test::TinyWhisperModel().bytes());
    QTemporaryDir home;
    const WhisperInferenceBackend::Sources sources =
        served.sources([&](WhisperModelVariant) { return home.filePath(u"Whisper-tiny"_s); }, u"tiny"_s);
    // The backend and the engine are both declared large-v3 while the file holds the tiny model;
    // the status texts checked at the end name large-v3.
    auto backend = std::make_shared<WhisperInferenceBackend>(
        WhisperModelVariant::largeV3, std::make_shared<platform::LinuxWhisperInference>(2), sources);

    auto capture = std::make_shared<platform::FakeMicrophoneCapture>();
    MicrophoneServices services{capture, std::make_shared<platform::FakeMicrophoneReader>(),
                                MicrophonePermission::systemDefault(), nullptr};
    // The presence measure ignores its samples and always reports one window from 0 s lasting 2 s
    // at 0.9, so the take counts as heard speech.
    WhisperSpeechEngine::Options options{backend, std::nullopt, [](double) { return 120.0; },
                                         [](const std::vector<float>&, const std::function<bool()>&)
                                             -> core::Expected<std::vector<SpeechPresence::Window>, QString> {
                                             return std::vector<SpeechPresence::Window>{{0, 2, 0.9}};
                                         }};
    auto engine = std::make_shared<WhisperSpeechEngine>(services, WhisperModelVariant::largeV3, options);
    QStringList statuses;
    QStringList updates;
    engine->setOnStatus([&](const QString& text) { statuses.append(text); });
    engine->setOnUpdate([&](const QString& text) { updates.append(text); });

    // Preparation must finish within the 120000 limit; on failure the statuses collected so far
    // are printed, joined by slashes.
    ASSERT_TRUE(test::run(engine->start({}), 120000).hasValue()) << statuses.join(u" / "_s).toStdString();
    std::vector<float> speech(48000 * 2);
    for (std::size_t i = 0; i < speech.size(); ++i) {
        const double t = double(i) / 48000;
        // A 2 s, 180 Hz tone at 48 kHz, loud (0.3) for the first 0.25 s of every 0.4 s and faint
        // (0.01) for the rest; at t = 0.3 s fmod gives 0.3, so that sample takes the 0.01 scale.
        speech[i] = float((std::fmod(t, 0.4) < 0.25 ? 0.3 : 0.01) * std::sin(2 * M_PI * 180 * t));
    }
    // The 96000 samples go in as 23 blocks of 4096 and a last block of 1792, which the min clamps
    // to the end; any rejected block stops the test.
    for (std::size_t at = 0; at < speech.size(); at += 4096)
        ASSERT_TRUE(capture->deliverSamples(
            std::vector<float>(speech.begin() + long(at), speech.begin() + long(std::min(speech.size(), at + 4096)))));
    const auto text = test::run(engine->finish({}), 120000);

    ASSERT_TRUE(text.hasValue()) << text.error().message().toStdString();
    EXPECT_EQ(updates.back(), *text);
    EXPECT_EQ(engine->state(), WhisperSpeechEngine::State::idle);
    EXPECT_TRUE(statuses.contains(u"Whisper large-v3の準備ができました"_s)) << statuses.join(u" / "_s).toStdString();
    EXPECT_TRUE(statuses.contains(u"Whisper large-v3で認識しています…"_s));
    EXPECT_TRUE(engine->isPrepared());
}
