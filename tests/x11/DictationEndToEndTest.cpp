// A new user's first dictation through the application's own object graph over this
// system's real layers: the speech seam without a system recogniser, whisper.cpp, the
// microphone through a private sound server, the recording key and the paste through a
// private X server. From an empty settings folder Parlo fetches the Whisper model (a
// scripted test model served under its digest), the recording key is pressed twice
// around speech played into the microphone, and the recognised text lands in another
// application's text field.
#include "X11Session.h"

#include "../updates/MoveTestSupport.h"
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "core/MainThread.h"
#include "platform/desktop/ColorSchemeProbe.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/input/GlobalShortcuts.h"
#include "platform/input/KeyMonitor.h"
#include "platform/input/X11Keyboard.h"
#include "platform/languagemodel/LanguageModel.h"
#include "platform/updates/UpdateFramework.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "support/Async.h"
#include "support/ServedWhisperModel.h"
#include "support/PrivateSoundServer.h"
#include "support/QtPrinters.h"
#include "support/TinyWhisperModel.h"
#include "support/WavFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool …) clash with names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

constexpr quint64 GiB = 1ull << 30;
// What the scripted model hears in any speech.
const QString spoken = u"東京本社会議室予約確認"_s;

void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    test::runUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// One sound server for every case: the toolkit's audio layer keeps its first connection.
class FirstDictation : public ::testing::TestWithParam<quint64> {
public:
    static void SetUpTestSuite() { sound = new test::PrivateSoundServer; }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }

protected:
    static test::PrivateSoundServer* sound;
};

test::PrivateSoundServer* FirstDictation::sound = nullptr;

TEST_P(FirstDictation, FromAnEmptySettingsFolderToTextInAnotherApplication)
{
    // Not skipped where the sound server cannot start: this test is the proof.
    ASSERT_TRUE(sound->ready()) << sound->why();
    const QString speech = sound->path(u"speech.wav"_s);
    ASSERT_TRUE(test::writeSpeechLikeWav(speech, 2.5));

    test::TinyWhisperModel scripted;
    scripted.script = spoken;
    test::ServedWhisperModel served(scripted.bytes());
    test::LoopbackHttpServer& server = served.server;

    QTemporaryDir home;
    const WhisperInferenceBackend::Sources models = served.sources(
        [&](WhisperModelVariant build) { return home.filePath(u"data/Models/"_s + rawValue(build)); }, u"scripted"_s);

    auto presenter = std::make_unique<test::ScriptedPresenter>();
    test::ScriptedPresenter& moveAlerts = *presenter;
    app::Application::Backends backends = app::Application::Backends::system();
    backends.paths = {home.filePath(u"data"_s), home.filePath(u"config"_s)};
    backends.movePresenter = std::move(presenter);
    backends.singleInstance = std::make_unique<app::SingleInstance>(u"parlo-first-dictation"_s, home.path());
    backends.arguments = {};
    backends.recognition = {GetParam(), models};

    {
        app::Application parlo(std::move(backends));
        AppModel& model = parlo.services().model();
        QStringList statuses;
        QObject::connect(&model, &AppModel::sessionChanged, [&] {
            if (statuses.isEmpty() || statuses.back() != model.status.get())
                statuses.append(model.status.get());
        });
        parlo.launchWhenRunning();

        // The launch prepares Whisper: the model is fetched under its digest and loaded.
        const auto missingRecogniser = [&] { return statuses.contains(RecognitionTexts::japaneseUnavailable()); };
        ASSERT_TRUE(test::runUntil(
            [&] {
                const app::MainWindow* window = parlo.shell().windows().mainWindow();
                return missingRecogniser()
                    || (window && window->isVisible() && model.phase.get() == VoicePhase::idle && model.ready.get());
            },
            120000))
            << statuses.join(u" | "_s).toStdString();
        ASSERT_FALSE(missingRecogniser()) << statuses.join(u" | "_s).toStdString();
        EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);
        EXPECT_EQ(model.whisperBuild.get(),
                  GetParam() >= 12 * GiB ? WhisperModelVariant::largeV3 : WhisperModelVariant::largeV3Compact947);
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().back().path,
                  u"/"_s.toUtf8() + WhisperBuilds::modelFileName(model.whisperBuild.get()).toUtf8());
        ASSERT_TRUE(model.hotkeyReady.get()) << model.status.get().toStdString();

        // Another application's text field has the focus.
        test::FixtureApp editor(u"field"_s);
        ASSERT_TRUE(editor.waitFrontmost());

        // The recording key, speech into the microphone, the key again.
        ASSERT_TRUE(test::typeControlAlt(XK_space)); // the recording key
        ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::recording; }, 60000))
            << statuses.join(u" | "_s).toStdString();
        // On a busy machine the capture stream may open a while after the phase changes:
        // the clip plays only into an open stream, and the take ends after all of it.
        ASSERT_TRUE(test::runUntil([&] { return sound->capturing(); }, 20000));
        ASSERT_TRUE(sound->play(speech));
        ASSERT_TRUE(test::runUntil([&] { return !sound->playing(); }, 30000));
        pause(500);
        ASSERT_TRUE(test::typeControlAlt(XK_space)); // the recording key
        ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }, 120000))
            << statuses.join(u" | "_s).toStdString();

        EXPECT_EQ(model.lastRecognitionModel.get(), SpeechRecognitionModel::whisper);
        EXPECT_TRUE(model.rawTranscript.get().contains(spoken)) << model.rawTranscript.get().toStdString();
        EXPECT_TRUE(model.lastPasteSucceeded.get()) << statuses.join(u" | "_s).toStdString();
        const QByteArray expected = (u"本日は晴天なり"_s + model.transcript.get()).toUtf8();
        EXPECT_TRUE(test::runUntil([&] { return editor.ask("field", true) == expected; }))
            << editor.ask("field", true).toStdString() << " / " << statuses.join(u" | "_s).toStdString();

        // Nothing was ever sent to the system recogniser this computer does not have.
        EXPECT_FALSE(missingRecogniser()) << statuses.join(u" | "_s).toStdString();
        EXPECT_TRUE(moveAlerts.alerts.empty());
    }
    core::drainMainThreadWork();
}

INSTANTIATE_TEST_SUITE_P(Memory, FirstDictation, ::testing::Values(16 * GiB, 8 * GiB),
                         [](const ::testing::TestParamInfo<quint64>& info) {
                             return std::to_string(info.param / GiB) + "GiB";
                         });

} // namespace
