#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// Which marks show that a window is being read (setting "screenGlow"): the flash around
// the window, the pulse around every screen, both, or none.
enum class ScreenGlowMode {
    off,
    window,
    screen,
    both,
};

inline constexpr std::array<ScreenGlowMode, 4> allScreenGlowModes{
    ScreenGlowMode::off, ScreenGlowMode::window, ScreenGlowMode::screen, ScreenGlowMode::both};

QString rawValue(ScreenGlowMode mode);
std::optional<ScreenGlowMode> screenGlowModeFromRawValue(const QString& raw);

inline constexpr bool includesWindow(ScreenGlowMode mode)
{
    return mode == ScreenGlowMode::window || mode == ScreenGlowMode::both;
}

inline constexpr bool includesScreens(ScreenGlowMode mode)
{
    return mode == ScreenGlowMode::screen || mode == ScreenGlowMode::both;
}

// The choice as the settings page names it.
QString settingsLabel(ScreenGlowMode mode);

} // namespace parlo
