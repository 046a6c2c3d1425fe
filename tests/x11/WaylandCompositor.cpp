/*
 * Starts weston on its headless backend in a private runtime folder and reports success only once
 * its socket file exists, so WAYLAND_DISPLAY can be set to that full path. Stopping goes through
 * the shared stopServer.
 */
#include "WaylandCompositor.h"
#include "X11Session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace parlo::test {

bool WaylandCompositor::start()
{
    if (!runtime_.isValid()) {
        problem_ = u"no temporary folder for the compositor's socket"_s;
        return false;
    }
    // A runtime folder is the user's own (libwayland refuses others).
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = u"parlo-test-wayland"_s;
    // socket_ is the full path inside the runtime folder; weston, given only --socket=name,
    // creates the socket under the XDG_RUNTIME_DIR set below, so the existence check further down
    // watches the same file.
    socket_ = runtime_.filePath(name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"DISPLAY"_s); // a compositor of its own, not nested in the X server
    server_.setProcessEnvironment(environment);
    server_.setProgram(u"weston"_s);
    server_.setArguments({u"--backend=headless-backend.so"_s, u"--socket="_s + name, u"--idle-time=0"_s,
                          u"--no-config"_s});
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start();
    if (!server_.waitForStarted(10000)) {
        problem_ = u"weston did not start (Debian package weston): "_s + server_.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms for up to 20 s and stops early if weston exits; on failure, problem_ keeps
    // the last 2000 bytes of weston's merged output.
    while (clock.elapsed() < 20000 && server_.state() == QProcess::Running) {
        if (QFileInfo(socket_).exists())
            return true;
        QThread::msleep(50);
    }
    problem_ = u"weston opened no socket: "_s + QString::fromLocal8Bit(server_.readAll().right(2000));
    return false;
}

void WaylandCompositor::stop()
{
    stopServer(server_);
}

} // namespace parlo::test
