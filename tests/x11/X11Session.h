#pragma once

#include <QProcess>
#include <QString>

namespace parlo::test {

// Ends a server the test started: asked to quit, then killed if it lingers.
void stopServer(QProcess& server);

// The virtual X server the desktop tests run on, started before the application
// object and stopped after it.
class VirtualDisplay {
public:
    // Starts Xvfb on a free display (it picks the number itself and reports it once it
    // accepts connections) and points DISPLAY at it. False with `problem` set on failure.
    bool start();
    void stop();
    QString problem() const { return problem_; }

private:
    QProcess server_;
    QString problem_;
};

// A private session bus for the accessibility service (AT-SPI starts its own bus and
// registry from it on demand), stopped with the test.
class SessionBus {
public:
    bool start();
    void stop();

private:
    QProcess daemon_;
};

// A fixture application under test control (see FixtureMain.cpp), an X11 window unless
// another of Qt's platforms is asked for (empty: Qt's own choice).
class FixtureApp {
public:
    explicit FixtureApp(const QString& mode, const QString& platform = QStringLiteral("xcb"));
    ~FixtureApp();

    bool waitReady();
    // Ready, and the frontmost application: without a window manager, the one whose
    // window has the input focus (the fixture's window takes it itself).
    bool waitFrontmost();
    // Sends one command and returns its one-line answer (decoded from base64 when asked).
    QByteArray ask(const QByteArray& command, bool base64 = false);
    qint64 pid() const { return process_.processId(); }

private:
    QByteArray readLine(int timeoutMs);

    QProcess process_;
};

// Ctrl+Alt+`keysym` (an X11 KeySym), typed through XTest as the user would; false when
// the keyboard has no such key or a post fails.
bool typeControlAlt(unsigned long keysym);

} // namespace parlo::test
