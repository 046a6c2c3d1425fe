#include "../updates/MoveTestSupport.h"
#include "app/AppDelegate.h"
#include "app/AppWindows.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/QuitRules.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "core/MainThread.h"
#include "recognition/RecognitionTexts.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "platform/fakes/FakeDesktopSettings.h"
#include "platform/fakes/FakeGlobalShortcuts.h"
#include "platform/fakes/FakeKeyMonitor.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "platform/fakes/FakeRunningApplications.h"
#include "platform/fakes/FakeUpdateFramework.h"
#include "shortcuts/KeyCodes.h"
#include "shortcuts/ShortcutChoices.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The layers the tests cannot let reach the desktop, as fakes; the recognisers and the
// rest are this system's own.
struct Layers {
    QTemporaryDir folder;
    std::shared_ptr<platform::FakeLanguageModel> languageModel = std::make_shared<platform::FakeLanguageModel>();
    platform::FakeGlobalShortcuts* shortcuts = nullptr;

    Layers() { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    app::Application::Backends backends(const char* instanceName)
    {
        auto keys = std::make_unique<platform::FakeGlobalShortcuts>();
        shortcuts = keys.get();
        return {
            .paths = {folder.filePath(u"data"_s), folder.filePath(u"config"_s)},
            .languageModel = languageModel,
            .shortcuts = std::move(keys),
            .keyMonitor = std::make_unique<platform::FakeKeyMonitor>(),
            .colorScheme = std::make_unique<platform::FakeColorSchemeProbe>(),
            .updateFramework = std::make_unique<platform::FakeUpdateFramework>(),
            .desktopSettings = std::make_unique<platform::FakeDesktopSettings>(),
            .runningApplications = std::make_unique<platform::FakeRunningApplications>(),
            .movePresenter = std::make_unique<test::ScriptedPresenter>(), // any move offer fails the test
            .singleInstance = std::make_unique<app::SingleInstance>(QString::fromLatin1(instanceName), folder.path()),
            .arguments = {},
        };
    }

    // A settings file as an earlier run left it.
    void storeSettings(const QByteArray& values)
    {
        storeSettingsFile(R"({"schemaVersion" : 1, "values" : )" + values + "}");
    }
    void storeSettingsFile(const QByteArray& content)
    {
        QDir().mkpath(folder.filePath(u"config"_s));
        QFile file(folder.filePath(u"config/settings.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

// Launches and waits until the window is shown and the recogniser's warm-up has ended.
bool launchedAndIdle(app::Application& parlo)
{
    parlo.launchWhenRunning();
    AppModel& model = parlo.services().model();
    return test::runUntil(
        [&] {
            const app::MainWindow* window = parlo.shell().windows().mainWindow();
            return window && window->isVisible() && model.phase.get() == VoicePhase::idle;
        },
        20000);
}

// Runs the event loop until something ends it; false when nothing did within `limit` ms.
bool loopEnds(int limit, int& status)
{
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(limit);
    status = QApplication::exec();
    return !timedOut;
}

// The whole graph over fakes and temporary folders: it launches inside the event loop,
// shows its first window, and a quit through the quit rule ends the loop and takes it
// all down again.
TEST(Application, LaunchesShowsTheWindowAndQuitsThroughTheQuitRule)
{
    Layers layers;
    {
        app::Application parlo(layers.backends("parlo-application-test"));
        // The launch shows the window and warms the recogniser up; a quit waits for that.
        ASSERT_TRUE(launchedAndIdle(parlo)) << voicePhaseName(parlo.services().model().phase.get());

        QTimer::singleShot(0, [&] { parlo.delegate().requestQuit(); });
        int status = -1;
        EXPECT_TRUE(loopEnds(20000, status));
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(parlo.services().model().phase.get() == VoicePhase::idle);
    }
    core::drainMainThreadWork();
}

// A termination signal while the session is busy is not refused like the user's quit:
// the work is cancelled and the run ends.
TEST(Application, ATerminationSignalWhileBusyCancelsAndEndsTheRun)
{
    Layers layers;
    {
        app::Application parlo(layers.backends("parlo-application-signal-test"));
        ASSERT_TRUE(launchedAndIdle(parlo)) << voicePhaseName(parlo.services().model().phase.get());
        AppModel& model = parlo.services().model();
        model.transcript.set(u"整える文"_s);
        model.cleanStyleUsesAI.set(true);
        layers.languageModel->queue(platform::FakeLanguageModel::Response::answer(u"整えた文。"_s, core::seconds(600)));
        model.polishTypedText();
        ASSERT_EQ(model.phase.get(), VoicePhase::polishing);

        // The user's quit is refused while busy...
        parlo.delegate().requestQuit();
        ASSERT_TRUE(test::runUntil([&] { return model.status.get() == app::quitBusyText(); }));
        // ...a signal is not.
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        int status = -1;
        EXPECT_TRUE(loopEnds(app::AppDelegate::terminationGrace / std::chrono::milliseconds(1) + 5000, status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(model.phase.get(), VoicePhase::idle);
        EXPECT_EQ(model.transcript.get(), u"整える文"_s);
    }
    core::drainMainThreadWork();
}

// A stored system-recogniser choice moves to Whisper, whose model cannot be fetched here
// (tests reach no network), so the recording cannot start: what the user typed stays in
// the text box, whether the recording was asked for on the screen or with the key.
TEST(Application, ARecordingThatCannotStartKeepsTheTypedText)
{
    Layers layers;
    layers.storeSettings(R"({"recognitionModel" : {"string" : "apple"}, "livePreview" : {"bool" : false}})");
    {
        app::Application parlo(layers.backends("parlo-application-start-test"));
        ASSERT_TRUE(launchedAndIdle(parlo)) << voicePhaseName(parlo.services().model().phase.get());
        AppModel& model = parlo.services().model();
        app::MainWindow* window = parlo.shell().windows().mainWindow();
        auto* textBox = window->findChild<QPlainTextEdit*>(u"transcriptTextView"_s);
        auto* record = window->findChild<QPushButton*>(u"recordButton"_s);
        ASSERT_TRUE(textBox && record);

        const QString typed = u"手で書いた文"_s;
        const struct {
            const char* name;
            std::function<void()> start;
        } rows[] = {
            {"the screen's button", [&] { record->click(); }},
            {"the recording key",
             [&] {
                 const ShortcutKey key = *presetKey(HotKeyShortcut::controlOptionSpace);
                 ASSERT_TRUE(layers.shortcuts->press({*x11KeySym(key.keyCode), x11ModifierMask(key.modifiers)}));
             }},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_TRUE(test::runUntil([&] { return textBox->isEnabled(); })); // the view follows the idle phase
            textBox->setFocus();
            textBox->selectAll();
            QInputMethodEvent committed; // typed through the input method, as Japanese is
            committed.setCommitString(typed);
            QCoreApplication::sendEvent(textBox, &committed);
            ASSERT_EQ(model.transcript.get(), typed);
            row.start();
            ASSERT_EQ(model.phase.get(), VoicePhase::preparing);
            ASSERT_TRUE(test::runUntil([&] { return model.phase.get() == VoicePhase::idle; }, 20000));
            EXPECT_EQ(model.transcript.get(), typed) << model.status.get().toStdString();
            EXPECT_EQ(textBox->toPlainText(), typed);
        }
    }
    core::drainMainThreadWork();
}

// A new user on this computer, from empty settings and offline: the launch, the settings'
// "モデルを準備" and the recording key each fetch the Whisper model and say that the fetch
// failed; the missing system recogniser is never what they hear.
TEST(Application, ANewUserOfflineIsToldTheWhisperFetchFailedNeverThatTheSystemRecogniserIsMissing)
{
    Layers layers;
    {
        app::Application parlo(layers.backends("parlo-application-offline-test"));
        AppModel& model = parlo.services().model();
        QStringList statuses;
        QObject::connect(&model, &AppModel::sessionChanged, [&] {
            if (statuses.isEmpty() || statuses.back() != model.status.get())
                statuses.append(model.status.get());
        });
        const auto fetchFailures = [&] {
            return std::count_if(statuses.begin(), statuses.end(),
                                 [](const QString& status) {
                                     return status.startsWith(u"Whisperモデル"_s)
                                         && status.contains(u"接続を確認して再度準備"_s);
                                 });
        };
        const auto idleAfterFailures = [&](qsizetype count) {
            return test::runUntil(
                [&] { return model.phase.get() == VoicePhase::idle && fetchFailures() >= count; }, 20000);
        };
        const auto trail = [&] { return statuses.join(u" | "_s).toStdString(); };

        ASSERT_TRUE(launchedAndIdle(parlo));
        ASSERT_TRUE(idleAfterFailures(1)) << trail();
        EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);

        // The settings go beside the window or into one of their own; the main view has a
        // "モデルを準備" of its own, hidden behind them.
        parlo.shell().windows().toggleSettings();
        QPushButton* prepare = nullptr;
        ASSERT_TRUE(test::runUntil([&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (auto* button : window->findChildren<QPushButton*>(u"prepareButton"_s))
                    if (button->isVisible() && button->isEnabled() && button->window()->isVisible())
                        prepare = button;
            return prepare != nullptr;
        })) << trail();
        prepare->click();
        ASSERT_TRUE(idleAfterFailures(2)) << trail();

        const ShortcutKey key = *presetKey(HotKeyShortcut::controlOptionSpace);
        ASSERT_TRUE(layers.shortcuts->press({*x11KeySym(key.keyCode), x11ModifierMask(key.modifiers)}));
        ASSERT_TRUE(idleAfterFailures(3)) << trail();

        for (const QString& status : statuses) {
            EXPECT_FALSE(status.contains(RecognitionTexts::japaneseUnavailable())) << trail();
            EXPECT_FALSE(status.contains(RecognitionTexts::systemRecogniserMissing())) << trail();
        }
    }
    core::drainMainThreadWork();
}

// A settings file that cannot be read took the vocabulary with it. The window says so at
// once, with no first-run guide over it (its user is no newcomer), and a restart before
// the user has seen it on the vocabulary screen says it again.
TEST(Application, ASettingsFileThatCannotBeReadIsToldAndNotHidden)
{
    Layers layers;
    layers.storeSettingsFile(R"({"schemaVersion" : 1, "values" : {"dictionary" : {"string" : "ぱるろ=Parlo")");
    for (const char* run : {"the start that set the file aside", "a restart"}) {
        SCOPED_TRACE(run);
        {
            app::Application parlo(layers.backends("parlo-application-settings-test"));
            ASSERT_TRUE(launchedAndIdle(parlo)) << voicePhaseName(parlo.services().model().phase.get());
            AppModel& model = parlo.services().model();
            const app::AuxiliaryWindow* guide = parlo.shell().windows().onboardingWindow();
            EXPECT_FALSE(guide && guide->isVisible());
            EXPECT_TRUE(model.status.get().startsWith(
                u"設定ファイルを読み込めなかったため、設定と単語辞書（登録した単語とパック）を初期状態に戻しました。元のファイルは「"_s
                + layers.folder.filePath(u"config/settings.broken-"_s)))
                << model.status.get().toStdString();
            EXPECT_TRUE(model.vocabularyResetNotice.get().contains(u"settings.broken-"_s));
            EXPECT_EQ(model.dictionary.get(), QString());
        }
        core::drainMainThreadWork();
    }
}

} // namespace
