#include "../updates/MoveTestSupport.h"
#include "app/AppDelegate.h"
#include "app/AppWindows.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "core/MainThread.h"
#include "platform/fakes/FakeColorSchemeProbe.h"
#include "platform/fakes/FakeDesktopSettings.h"
#include "platform/fakes/FakeGlobalShortcuts.h"
#include "platform/fakes/FakeKeyMonitor.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "platform/fakes/FakeRunningApplications.h"
#include "platform/fakes/FakeUpdateFramework.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The whole graph over fakes and temporary folders: it launches inside the event loop,
// shows its first window, and a quit through the quit rule ends the loop and takes it
// all down again.
TEST(Application, LaunchesShowsTheWindowAndQuitsThroughTheQuitRule)
{
    QTemporaryDir folder;
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto presenter = std::make_unique<test::ScriptedPresenter>(); // any move offer fails the test
    app::Application::Backends backends{
        .paths = {folder.filePath(u"data"_s), folder.filePath(u"config"_s)},
        .languageModel = std::make_shared<platform::FakeLanguageModel>(),
        .shortcuts = std::make_unique<platform::FakeGlobalShortcuts>(),
        .keyMonitor = std::make_unique<platform::FakeKeyMonitor>(),
        .colorScheme = std::make_unique<platform::FakeColorSchemeProbe>(),
        .updateFramework = std::make_unique<platform::FakeUpdateFramework>(),
        .desktopSettings = std::make_unique<platform::FakeDesktopSettings>(),
        .runningApplications = std::make_unique<platform::FakeRunningApplications>(),
        .movePresenter = std::move(presenter),
        .singleInstance = std::make_unique<app::SingleInstance>(u"parlo-application-test"_s, folder.path()),
        .arguments = {},
    };
    {
        app::Application parlo(std::move(backends));
        parlo.launchWhenRunning();
        // The launch shows the window and warms the recogniser up; a quit waits for that.
        AppModel& model = parlo.services().model();
        ASSERT_TRUE(test::runUntil([&] {
            const app::MainWindow* window = parlo.shell().windows().mainWindow();
            return window && window->isVisible() && model.phase.get() == VoicePhase::idle;
        }, 20000)) << voicePhaseName(model.phase.get());

        QTimer::singleShot(0, [&] { parlo.delegate().requestQuit(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(parlo.services().model().phase.get() == VoicePhase::idle);
    }
    core::drainMainThreadWork();
}

} // namespace
