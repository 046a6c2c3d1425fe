#pragma once

#include "platform/input/GlobalShortcuts.h"
#include "platform/input/KeyMonitor.h"

#include <memory>

namespace parlo::platform {

// The kind of desktop session Parlo runs in. In a Wayland session Parlo runs on
// Xwayland: its key grabs, raw key events and synthetic keys reach only X11 windows
// (GNOME and KDE give X11 clients no keys while a Wayland window has the focus, and
// XTest input does not reach Wayland windows), which the guide and the settings say.
enum class DesktopSessionKind {
    x11,
    wayland,
};

// This session's kind, from XDG_SESSION_TYPE and WAYLAND_DISPLAY.
DesktopSessionKind desktopSessionKind();
bool isWaylandSession();

// Whether the X server that DISPLAY names accepts a connection (opened and closed at
// once). Needs no application object, so it can decide which platform Qt starts on; any
// thread.
bool xServerReachable();

// Whether a window's transparent pixels show what lies beneath: false on an X server
// without a compositing manager, where they show black and floating panels must clip
// themselves to what they draw.
bool windowsCanBeTranslucent();

// The system's global keys and desktop key monitor: X11 (through Xwayland in a Wayland
// session), or the unavailable backends in a Wayland session without an X server.
std::unique_ptr<GlobalShortcuts> makeGlobalShortcuts();
std::unique_ptr<KeyMonitor> makeKeyMonitor();

} // namespace parlo::platform
