/*
 * Returns the Linux desktop settings reader, owned by the caller through the DesktopSettings
 * interface.
 */
#include "platform/DesktopSettingsFactory.h"

#include "platform/LinuxDesktopSettings.h"

namespace parlo::platform {

std::unique_ptr<DesktopSettings> makeDesktopSettings()
{
    return std::make_unique<LinuxDesktopSettings>();
}

} // namespace parlo::platform
