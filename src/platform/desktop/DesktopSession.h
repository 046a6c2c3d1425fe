#pragma once

#include "platform/input/GlobalShortcuts.h"
#include "platform/input/KeyMonitor.h"

#include <memory>

namespace parlo::platform {

// Whether the desktop session is Wayland (where X11 grabs and raw events see only the
// keys typed into X11 windows, so they are not used).
bool isWaylandSession();

// Whether a window's transparent pixels show what lies beneath: false on an X server
// without a compositing manager, where they show black and floating panels must clip
// themselves to what they draw.
bool windowsCanBeTranslucent();

// The system's global keys and desktop key monitor: X11, or the unavailable backends
// in a Wayland session.
std::unique_ptr<GlobalShortcuts> makeGlobalShortcuts();
std::unique_ptr<KeyMonitor> makeKeyMonitor();

} // namespace parlo::platform
