#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace parlo::test {

// A Wayland compositor on weston's headless backend (no screen, no input devices), as a
// Wayland session has beside its Xwayland. The socket lives in a runtime folder of its
// own; WAYLAND_DISPLAY names it by its full path.
class WaylandCompositor {
public:
    // Starts weston and waits for its socket; false with `problem` set on failure.
    bool start();
    void stop();
    // The value for WAYLAND_DISPLAY.
    QString display() const { return socket_; }
    QString problem() const { return problem_; }

private:
    QTemporaryDir runtime_;
    QProcess server_;
    QString socket_;
    QString problem_;
};

} // namespace parlo::test
