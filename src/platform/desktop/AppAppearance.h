#pragma once

#include "platform/desktop/ColorSchemeProbe.h"

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// The look the user chose (setting "appearance"): the desktop's, or always light or dark.
// Kept below the session, which stores the choice; the views resolve it.
enum class AppAppearance {
    system,
    light,
    dark,
};

inline constexpr std::array<AppAppearance, 3> allAppAppearances{
    AppAppearance::system, AppAppearance::light, AppAppearance::dark};

QString rawValue(AppAppearance appearance);
// Exactly "system", "light" or "dark"; nothing for any other text.
std::optional<AppAppearance> appAppearanceFromRawValue(const QString& raw);
// The choice as the settings page names it.
QString settingsLabel(AppAppearance appearance);

// The scheme to draw with: the desktop's for `system`, else the chosen one.
platform::ColorScheme resolvedScheme(AppAppearance appearance, platform::ColorScheme desktop);

} // namespace parlo
