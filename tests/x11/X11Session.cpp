/*
 * Starts and stops the processes the desktop tests run beside: an Xvfb display and a dbus-daemon
 * session bus, each exporting its address into this process's environment. It also starts fixture
 * applications that answer one line per command over stdin/stdout. Ctrl+Alt chords are typed
 * through XTest.
 */
#include "X11Session.h"

#include "platform/desktop/LinuxWorkspace.h"
#include "platform/desktop/X11Connection.h"
#include "platform/input/X11Keyboard.h"
#include "support/Async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>


// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace parlo::test {

bool VirtualDisplay::start()
{
    server_.setProgram(QStringLiteral("Xvfb"));
    // -displayfd 1 makes Xvfb pick a free display and write its number to stdout, which is read
    // below; -nolisten tcp keeps it on local sockets.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24")});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(10000)) {
        problem_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
        return false;
    }
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // Reads until a newline arrives or 20 s pass; a quiet half second ends the loop only if Xvfb
    // has exited. For example, output "99\n" gives DISPLAY ":99".
    while (!number.contains('\n') && clock.elapsed() < 20000) {
        if (!server_.waitForReadyRead(500) && server_.state() != QProcess::Running)
            break;
        number += server_.readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        problem_ = QStringLiteral("Xvfb reported no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    const QByteArray display = ':' + number;
    qputenv("DISPLAY", display);
    // It reports the number once it listens; make sure a client gets in.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* connection = XOpenDisplay(display.constData())) {
            XCloseDisplay(connection);
            return true;
        }
        QThread::msleep(100);
    }
    problem_ = QStringLiteral("Xvfb does not accept connections on ") + QString::fromLatin1(display);
    return false;
}

void stopServer(QProcess& server)
{
    // Does nothing for a process never started or already finished, so stop may follow a failed
    // start.
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    // terminate asks first (SIGTERM); kill follows after 5 s without exit.
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(2000);
    }
}

void VirtualDisplay::stop()
{
    stopServer(server_);
}

bool SessionBus::start()
{
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // --print-address=1 writes the bus address to stdout; --nofork keeps the daemon as this child,
    // so terminate reaches it.
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    daemon_.start();
    if (!daemon_.waitForStarted(5000))
        return false;
    QByteArray address;
    QElapsedTimer clock;
    clock.start();
    // Unlike the Xvfb loop, any 500 ms without output ends the read; an empty address means
    // failure.
    while (!address.contains('\n') && clock.elapsed() < 10000 && daemon_.waitForReadyRead(500))
        address += daemon_.readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

void SessionBus::stop()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000))
        daemon_.kill();
}

FixtureApp::FixtureApp(const QString& mode, const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An empty platform removes QT_QPA_PLATFORM so Qt in the fixture picks its platform itself.
    if (platform.isEmpty())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // Qt's own choice
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process_.setProcessEnvironment(environment);
    process_.setProgram(QStringLiteral(PARLO_X11_FIXTURE));
    process_.setArguments({mode});
    // Stdout stays readable for the command protocol while stderr goes to the test's own output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
}

FixtureApp::~FixtureApp()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QByteArray FixtureApp::readLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Alternates event processing and reading in 20 ms slices until a full line is buffered or
    // time runs out; returns empty on timeout, so a comparison with "ready" fails.
    while (!process_.canReadLine() && clock.elapsed() < timeoutMs) {
        // Keep this process's own event loop turning: the fixture may be asking us for
        // the clipboard meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process_.waitForReadyRead(20);
    }
    return process_.canReadLine() ? process_.readLine().trimmed() : QByteArray();
}

bool FixtureApp::waitReady()
{
    return process_.waitForStarted(10000) && readLine(20000) == "ready";
}

bool FixtureApp::waitFrontmost()
{
    if (!waitReady())
        return false;
    platform::X11Connection x11;
    platform::LinuxWorkspace workspace(x11);
    return runUntil([&] {
        const auto front = workspace.frontmostApplication();
        return front && front->pid == pid();
    });
}

QByteArray FixtureApp::ask(const QByteArray& command, bool base64)
{
    process_.write(command + '\n');
    process_.waitForBytesWritten(2000);
    const QByteArray line = readLine(10000);
    return base64 ? QByteArray::fromBase64(line) : line;
}

bool typeControlAlt(unsigned long keysym)
{
    platform::X11Connection x11;
    platform::X11Keyboard keyboard(x11);
    const auto post = [&](KeySym symbol, bool press) {
        const KeyCode code = XKeysymToKeycode(x11.display(), symbol);
        // A keysym with no keycode on the current keyboard map yields 0 and fails the chord.
        return code != 0 && keyboard.post({code, press});
    };
    // Presses Control, Alt, then the key, and releases in reverse; evaluation stops at the first
    // failed post.
    return post(XK_Control_L, true) && post(XK_Alt_L, true) && post(keysym, true)
        && post(keysym, false) && post(XK_Alt_L, false) && post(XK_Control_L, false);
}

} // namespace parlo::test
