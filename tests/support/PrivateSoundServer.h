/*
 * Starts a private PulseAudio daemon in a temporary directory, reachable only through its own unix
 * socket. It sets up a null sink and a source remapped from that sink's monitor, made the default
 * input. Each startup step that fails leaves ready() false and records the reason in why(), so a
 * test can skip. Once ready, this process's environment points PulseAudio clients at the daemon;
 * play() feeds WAV files into the sink through paplay, and capturing() asks pactl whether any
 * source is being recorded.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <string>

namespace parlo::test {

// A private PulseAudio daemon with a null sink whose monitor is offered as an ordinary
// source, the default input. Stopped when the object goes.
class PrivateSoundServer {
public:
    PrivateSoundServer()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        // The temporary directory also serves as runtime directory, HOME and socket location, so
        // the daemon shares none of these with the user's session.
        if (daemon.isEmpty() || !directory_.isValid()) {
            why_ = "pulseaudio is not installed";
            return;
        }
        const QString runtime = directory_.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        socket_ = directory_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), directory_.path());
        // Without the session bus address in its environment, the daemon cannot find the session
        // bus that way.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // -n skips the default startup script, so only the modules listed here load; an exit idle
        // time of -1 keeps the daemon running with no clients.
        process_.start(daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("--system=false"), QStringLiteral("--log-target=stderr"),
                                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=parlo_test rate=48000 channels=2"),
                                QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_,
                                QStringLiteral("-L"),
                                QStringLiteral("module-remap-source source_name=parlo_mic master=parlo_test.monitor"),
                                QStringLiteral("-L"), QStringLiteral("module-always-sink")});
        if (!process_.waitForStarted(5000)) {
            why_ = "pulseaudio did not start";
            return;
        }
        // Polls for the socket file up to 100 times at 100 ms, about ten seconds, and stops early
        // when the daemon has exited.
        for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i) {
            if (process_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
        if (!QFileInfo::exists(socket_)) {
            // Output and errors are merged, so readAll() gives the daemon's log for the reason.
            why_ = "pulseaudio did not open its socket: " + process_.readAll().toStdString();
            return;
        }
        // Set in this process's environment, so the pactl call below and every client or child
        // started later reach the private daemon; it must come before pactl.
        qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        if (!pactl({QStringLiteral("set-default-source"), QStringLiteral("parlo_mic")})) {
            why_ = "pactl could not choose the test source";
            return;
        }
        ready_ = true;
    }

    ~PrivateSoundServer()
    {
        // The player goes first; the daemon is then asked to terminate and is killed if it has not
        // finished within five seconds.
        player_.kill();
        player_.waitForFinished(2000);
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
    }

    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }

    // Plays a WAV file into the null sink, in the background.
    bool play(const QString& file)
    {
        // A previous clip may still be draining; a second start on a running QProcess fails.
        if (player_.state() != QProcess::NotRunning && !player_.waitForFinished(10000)) {
            player_.kill();
            player_.waitForFinished(2000);
        }
        // Targets the null sink by name, so the clip reaches the remapped source; the result says
        // whether paplay started, not whether it finished.
        player_.start(QStandardPaths::findExecutable(QStringLiteral("paplay")),
                      {QStringLiteral("--device=parlo_test"), file});
        return player_.waitForStarted(5000);
    }

    // Whether a clip started by play() is still going into the sink.
    bool playing() const { return player_.state() != QProcess::NotRunning; }

    // Whether some client records from a source now: a take's capture stream is open.
    bool capturing()
    {
        QProcess command;
        command.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                      {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
        // Any output line means some source output exists; a timeout or non-zero exit counts as
        // not capturing.
        return command.waitForFinished(5000) && command.exitCode() == 0 && !command.readAllStandardOutput().trimmed().isEmpty();
    }

    // Files placed here are removed with the temporary directory.
    QString path(const QString& name) const { return directory_.filePath(name); }

private:
    bool pactl(const QStringList& arguments)
    {
        QProcess command;
        command.start(QStandardPaths::findExecutable(QStringLiteral("pactl")), arguments);
        return command.waitForFinished(5000) && command.exitCode() == 0;
    }

    QTemporaryDir directory_;
    QString socket_;
    QProcess process_;
    QProcess player_;
    bool ready_ = false;
    std::string why_;
};

} // namespace parlo::test
