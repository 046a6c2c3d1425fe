#pragma once

#include "platform/desktop/DesktopSession.h"

#include <QByteArray>

#include <functional>

// Which of Qt's platforms Parlo starts on. Its paste (XTest), the clipboard it sets
// without the focus, the recording key, and the floating panels' translucency and
// placement work through X11; in a Wayland session they reach X11 windows through
// Xwayland. Run as a Wayland client (Qt's choice there when its Wayland plugin is
// installed), Parlo would own a Wayland clipboard that a window without the focus cannot
// set while pasting into X11 windows.
namespace parlo::app {

// The platform to ask Qt for, or empty to leave Qt's own choice: "xcb" in a Wayland
// session whose X server is reachable, unless the user chose a platform. An X11 session
// starts on xcb anyway; a Wayland session without an X server keeps Qt's choice (and
// Parlo reports its keys unavailable). `xServerReachable` is asked only when it decides.
QByteArray qtPlatformFor(platform::DesktopSessionKind session, bool userChosePlatform,
                         const std::function<bool()>& xServerReachable);

// Asks Qt for the platform `qtPlatformFor` decides for this process, through
// QT_QPA_PLATFORM: made before the application object, which reads it, and put back
// (`restoreEnvironment`, or the destructor) once that exists, so that the programs Parlo
// starts (the mail handler, a browser, a moved copy) choose for themselves. Qt's own
// "-platform" argument still wins.
class QtPlatformChoice {
public:
    QtPlatformChoice();
    ~QtPlatformChoice();
    QtPlatformChoice(const QtPlatformChoice&) = delete;
    QtPlatformChoice& operator=(const QtPlatformChoice&) = delete;

    // What was asked for (empty: Qt's own choice).
    QByteArray requested() const { return requested_; }
    void restoreEnvironment();

private:
    QByteArray requested_;
    bool environmentSet_ = false;
};

} // namespace parlo::app
