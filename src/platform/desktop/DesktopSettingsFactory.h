#pragma once

#include "platform/desktop/DesktopSettings.h"

#include <memory>

namespace parlo::platform {

// The desktop settings of this platform (see LinuxDesktopSettings).
std::unique_ptr<DesktopSettings> makeDesktopSettings();

} // namespace parlo::platform
