/*
 * Gives this platform's DesktopSettings, always the Linux one.
 */
#include "platform/desktop/DesktopSettingsFactory.h"

#include "platform/desktop/LinuxDesktopSettings.h"

namespace parlo::platform {

std::unique_ptr<DesktopSettings> makeDesktopSettings()
{
    return std::make_unique<LinuxDesktopSettings>();
}

} // namespace parlo::platform
