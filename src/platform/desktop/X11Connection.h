#pragma once

#include <QString>

#include <memory>

// Xlib's display type, kept out of headers (Xlib's macros clash with Qt's names).
struct _XDisplay;

namespace parlo::platform {

// This process's own connection to the X server named by DISPLAY, independent of the
// toolkit's. Opened on first use; when no X server is reachable (Wayland without
// Xwayland, no display at all) `display` stays null and `problem` says why.
//
// Contract: main thread only.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* display();
    QString problem() const { return problem_; }

private:
    _XDisplay* display_ = nullptr;
    bool tried_ = false;
    QString problem_;
};

} // namespace parlo::platform
