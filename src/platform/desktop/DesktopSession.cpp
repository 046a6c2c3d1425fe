/*
 * Detects the kind of session and what its X server offers, and picks the key backends to match.
 * The session kind comes from environment variables alone. Reachability opens a short-lived xcb
 * connection of its own, while translucency asks Qt's own X connection whether a compositing
 * manager owns its selection. The two factories always build the X11 backend and replace it with
 * an unavailable one only in a Wayland session where it reports a reason.
 */
#include "platform/desktop/DesktopSession.h"

#include "platform/input/UnavailableGlobalShortcuts.h"
#include "platform/input/X11GlobalShortcuts.h"
#include "platform/input/X11KeyMonitor.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace parlo::platform {

DesktopSessionKind desktopSessionKind()
{
    // Either sign is enough: a session typed "wayland", or any non-empty WAYLAND_DISPLAY even when
    // XDG_SESSION_TYPE says otherwise.
    const bool wayland =
        qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return wayland ? DesktopSessionKind::wayland : DesktopSessionKind::x11;
}

bool isWaylandSession()
{
    return desktopSessionKind() == DesktopSessionKind::wayland;
}

bool xServerReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // xcb_connect returns a connection object even when it fails, so the error check and the
    // disconnect both run on it.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

bool windowsCanBeTranslucent()
{
    // Other Qt platforms are taken to show translucency; only xcb is checked.
    if (QGuiApplication::platformName() != u"xcb")
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // A compositing manager owns the selection _NET_WM_CM_S<screen>; Qt's connection
    // uses the default screen, whose number DISPLAY names.
    QByteArray display = qgetenv("DISPLAY");
    // ":1.2" has its dot at 2, after the colon at 0, so the screen is "2"; ":0" has no dot (-1),
    // so "0"; in "host.lan:0" the dot at 4 comes before the colon at 8, so it is ignored and the
    // screen is "0".
    const qsizetype dot = display.lastIndexOf('.');
    const QByteArray screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1) : QByteArray("0");
    const QByteArray name = "_NET_WM_CM_S" + screen;
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr),
        &std::free);
    // A failed request gives a null reply, which counts as having no compositor.
    if (!atom)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

// Under Wayland the X11 layers still serve the X11 windows through Xwayland; only a
// session without an X server gets the Wayland reason.
std::unique_ptr<GlobalShortcuts> makeGlobalShortcuts()
{
    auto x11 = std::make_unique<X11GlobalShortcuts>();
    // In an X11 session the X11 backend is returned even when it reports a reason, so that reason
    // reaches the user.
    if (isWaylandSession() && !x11->unavailableReason().isEmpty())
        return std::make_unique<UnavailableGlobalShortcuts>(waylandShortcutsUnavailableText());
    return x11;
}

std::unique_ptr<KeyMonitor> makeKeyMonitor()
{
    auto x11 = std::make_unique<X11KeyMonitor>();
    // Same rule as for global shortcuts, with a fixed explanation in place of the shared text.
    if (isWaylandSession() && !x11->unavailableReason().isEmpty())
        return std::make_unique<UnavailableKeyMonitor>(QStringLiteral("a Wayland session shows applications only their own keys"));
    return x11;
}

} // namespace parlo::platform
