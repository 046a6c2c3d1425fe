#pragma once

#include "platform/Workspace.h"

namespace parlo::platform {

class X11Connection;

// The Linux desktop: the frontmost application and the window list from the X server
// (EWMH: _NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING, _NET_WM_PID; without a window
// manager, the window with the input focus and the root window's children), processes
// from /proc, default applications from the freedesktop mimeapps lists, and URLs opened
// with xdg-open. Without an X server there is no frontmost application, no window and
// no screen capture (Wayland does not let applications read other windows).
class LinuxWorkspace final : public Workspace {
public:
    explicit LinuxWorkspace(X11Connection& connection);

    qint32 ownProcessId() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> runningApplication(qint32 pid) const override;
    bool screenCaptureAllowed() const override;
    QList<WindowInfo> onScreenWindows() const override;
    bool openUrl(const QUrl& url) override;
    std::optional<DefaultApplication> defaultApplication(const QString& scheme) const override;

private:
    X11Connection& connection_;
};

} // namespace parlo::platform
