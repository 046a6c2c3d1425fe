/*
 * Builds the desktop color-scheme probe and hands it out as a uniquely owned ColorSchemeProbe.
 */
#include "platform/ColorSchemeProbeFactory.h"

#include "platform/DesktopColorSchemeProbe.h"

namespace parlo::platform {

std::unique_ptr<ColorSchemeProbe> makeColorSchemeProbe()
{
    return std::make_unique<DesktopColorSchemeProbe>();
}

} // namespace parlo::platform
