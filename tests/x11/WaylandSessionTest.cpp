// Parlo in a Wayland session with Xwayland and Qt's Wayland plugin installed: it starts
// on X11 (the test's main makes the application object as the program does), where Qt
// by itself would start a program as the compositor's client. The program itself
// shows its windows on the X server; the first dictation (DictationEndToEndTest.cpp,
// built into this binary too) pastes into an X11 window.
#include "X11Session.h"

#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/X11Connection.h"
#include "support/Async.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(WaylandSession, ParloStartsOnX11WhereQtWouldChooseWayland)
{
    EXPECT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    // The choice is put back for the programs Parlo starts, which choose for themselves:
    // a Qt program that chooses nothing becomes the compositor's client here.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    test::FixtureApp other(u"text"_s, QString());
    ASSERT_TRUE(other.waitReady());
    EXPECT_EQ(other.ask("platform"), "wayland");
}

TEST(WaylandSession, TheProgramShowsItsWindowsOnTheXServer)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath(u"runtime"_s);
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    ASSERT_EQ(environment.value(u"XDG_SESSION_TYPE"_s), u"wayland"_s);
    ASSERT_FALSE(environment.value(u"WAYLAND_DISPLAY"_s).isEmpty());

    QProcess parlo;
    parlo.setProcessEnvironment(environment);
    parlo.setProcessChannelMode(QProcess::ForwardedChannels);
    parlo.start(QStringLiteral(PARLO_EXECUTABLE), QStringList{});
    ASSERT_TRUE(parlo.waitForStarted(10000));

    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    const auto shown = [&] {
        for (const platform::WindowInfo& window : workspace.onScreenWindows()) {
            if (window.ownerPid == parlo.processId())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(test::runUntil(shown, 60000)) << "no window of the program on the X server";

    ::kill(pid_t(parlo.processId()), SIGTERM);
    if (!parlo.waitForFinished(20000)) {
        parlo.kill();
        parlo.waitForFinished(5000);
    }
}

} // namespace
