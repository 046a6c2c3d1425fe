#pragma once

#include "platform/desktop/ColorSchemeProbe.h"

#include <memory>

namespace parlo::platform {

// The desktop's light/dark preference on this platform (see DesktopColorSchemeProbe).
std::unique_ptr<ColorSchemeProbe> makeColorSchemeProbe();

} // namespace parlo::platform
