#pragma once

#include "platform/desktop/Workspace.h"

#include <chrono>

namespace parlo::platform {

class X11Connection;

// The Linux desktop: the frontmost application and the window list from the X server
// (EWMH: _NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING, _NET_WM_PID; without a window
// manager, the window with the input focus and the root window's children), processes
// from /proc, default applications from the freedesktop mimeapps lists, and URLs opened
// with xdg-open. Without an X server there is no frontmost application, no window and
// no screen capture (Wayland does not let applications read other windows).
//
// A URL is opened only when a handler for its scheme is known; the outcome is xdg-open's
// exit status. Without a desktop environment xdg-open runs the handler in the
// foreground, so an opener still running after `handlerGrace` has handed the URL on.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr std::chrono::seconds handlerGrace{5};

    // `opener`: the program that opens a URL given as its one argument.
    explicit LinuxWorkspace(X11Connection& connection, QString opener = QStringLiteral("xdg-open"));

    qint32 ownProcessId() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> runningApplication(qint32 pid) const override;
    bool screenCaptureAllowed() const override;
    QList<WindowInfo> onScreenWindows() const override;
    QCoro::Task<bool> openUrl(QUrl url) override;
    std::optional<DefaultApplication> defaultApplication(const QString& scheme) const override;

private:
    X11Connection& connection_;
    QString opener_;
};

} // namespace parlo::platform
