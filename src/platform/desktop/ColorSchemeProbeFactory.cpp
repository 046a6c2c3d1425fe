/*
 * Builds the portal-watching probe without a parent; the returned pointer owns it.
 */
#include "platform/desktop/ColorSchemeProbeFactory.h"

#include "platform/desktop/DesktopColorSchemeProbe.h"

namespace parlo::platform {

std::unique_ptr<ColorSchemeProbe> makeColorSchemeProbe()
{
    return std::make_unique<DesktopColorSchemeProbe>();
}

} // namespace parlo::platform
