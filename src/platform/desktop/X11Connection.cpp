#include "platform/desktop/X11Connection.h"

#include <X11/Xlib.h>

namespace parlo::platform {

namespace {

// A failed request (a window that vanished between two calls) must not end the
// process, which is Xlib's default answer.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

X11Connection::X11Connection() = default;

X11Connection::~X11Connection()
{
    if (display_)
        XCloseDisplay(display_);
}

_XDisplay* X11Connection::display()
{
    if (!tried_) {
        tried_ = true;
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            problem_ = QStringLiteral("no X display (DISPLAY is not set)");
            return nullptr;
        }
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            problem_ = QStringLiteral("cannot connect to the X display ") + qEnvironmentVariable("DISPLAY");
        else
            XSetErrorHandler(ignoreErrors);
    }
    return display_;
}

} // namespace parlo::platform
