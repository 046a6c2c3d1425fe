// A whole dictation with the accurate recogniser for real: the model file fetched from a
// loopback server and verified, whisper.cpp loading the tiny test model, the microphone
// recorded from a private sound server, the take decoded and the session finishing. The
// tiny model's words mean nothing: the test checks that every stage runs to delivery.
#include "SessionFixture.h"

#include "platform/audio/QtMicrophoneCapture.h"
#include "platform/audio/QtMicrophoneReader.h"
#include "platform/whisper/LinuxWhisperInference.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "recognition/whisper/WhisperSpeechEngine.h"
#include "support/LoopbackHttpServer.h"
#include "support/PrivateSoundServer.h"
#include "support/TinyWhisperModel.h"
#include "support/WavFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Bursts of a voiced tone, 16-bit stereo at 48 kHz.
bool writeSpeechLike(const QString& path, double seconds)
{
    return test::writeStereoWav(path, seconds, [](double t) {
        const double level = std::fmod(t, 0.4) < 0.25 ? 0.4 : 0.02;
        return level * std::sin(2 * std::numbers::pi * 180 * t);
    });
}

} // namespace

TEST(WhisperDictation, AWholeDictationThroughTheRealEngineReachesDelivery)
{
    test::PrivateSoundServer sound;
    if (!sound.ready())
        GTEST_SKIP() << "no sound server could be started: " << sound.why();
    const QString speech = sound.path(u"speech.wav"_s);
    ASSERT_TRUE(writeSpeechLike(speech, 60));
    ASSERT_TRUE(sound.play(speech));

    const QByteArray modelFile = test::TinyWhisperModel().bytes();
    test::LoopbackHttpServer server;
    server.setHandler([&](const test::LoopbackHttpServer::Request& request) {
        return test::LoopbackHttpServer::file(modelFile, request);
    });

    test::SessionFixture session;
    session.virtualTime.reset(); // real audio, real decoding: real time
    session.defaults.set("recognitionModel", "whisper");
    session.defaults.set("polishStyle", "verbatim");
    session.focusedField = test::SessionFixture::field();
    // Below 12 GiB Whisper records the take itself (no live preview by the fast
    // recogniser), with the memory-saving build.
    session.machine = MachineProfile{8 * test::GiB, 100 * test::GiB};

    WhisperInferenceBackend::Sources sources;
    sources.folder = [&](WhisperModelVariant) { return session.folder.filePath(u"Whisper-tiny"_s); };
    sources.artifacts = [&](WhisperModelVariant build) {
        return std::vector<WhisperModelStore::Artifact>{
            {WhisperBuilds::modelFileName(build), server.url(u"/model"_s).toString(), modelFile.size(),
             QString::fromLatin1(QCryptographicHash::hash(modelFile, QCryptographicHash::Sha1).toHex()),
             WhisperModelStore::DigestAlgorithm::sha1}};
    };
    sources.revision = [](WhisperModelVariant) { return u"tiny"_s; };
    sources.policy = platform::DownloadPolicy{[](const QUrl& url) { return url.host() == u"127.0.0.1"_s; }};
    auto backend = std::make_shared<WhisperInferenceBackend>(
        WhisperModelVariant::largeV3, std::make_shared<platform::LinuxWhisperInference>(2), sources);
    MicrophoneServices microphones{std::make_shared<platform::QtMicrophoneCapture>(),
                                   std::make_shared<platform::QtMicrophoneReader>(),
                                   MicrophonePermission::systemDefault(), nullptr};
    // The presence gate hears speech, so the take is decoded.
    WhisperSpeechEngine::Options options{backend, std::nullopt, {},
                                         [](const std::vector<float>&, const std::function<bool()>&)
                                             -> core::Expected<std::vector<SpeechPresence::Window>, QString> {
                                             return std::vector<SpeechPresence::Window>{{0, 3, 0.9}};
                                         }};
    auto whisper = std::make_shared<WhisperSpeechEngine>(microphones, WhisperModelVariant::largeV3, options);
    QStringList statuses;
    session.realWhisper = whisper;
    AppModel& model = session.build();
    QObject::connect(&model, &AppModel::sessionChanged, [&] {
        if (statuses.isEmpty() || statuses.back() != model.status.get())
            statuses.append(model.status.get());
    });

    model.toggleRecording(true);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::recording; }, 120000))
        << model.status.get().toStdString();
    test::runUntil([] { return false; }, 2500); // speak
    model.toggleRecording(false);
    ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }, 120000))
        << model.status.get().toStdString();

    EXPECT_TRUE(whisper->isPrepared());
    EXPECT_EQ(whisper->state(), WhisperSpeechEngine::State::idle);
    // Delivered: pasted, or (when the filters kept none of the tiny model's words) the
    // plain no-speech answer; never an error or a time-out.
    const QString noSpeech = u"音声を認識できませんでした。マイクを確認して、もう一度お試しください。"_s;
    EXPECT_TRUE(!session.pastedTexts.isEmpty() || model.status.get() == noSpeech)
        << model.status.get().toStdString() << " / " << statuses.join(u" | "_s).toStdString();
}
