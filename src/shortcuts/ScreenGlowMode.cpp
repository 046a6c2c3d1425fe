/*
 * Converts each glow mode to its stored text and to its Japanese settings label, and reads stored
 * text back by handing the table of all four modes to the shared parser.
 */
#include "shortcuts/ScreenGlowMode.h"

#include "core/RawValues.h"

namespace parlo {

QString rawValue(ScreenGlowMode mode)
{
    switch (mode) {
    case ScreenGlowMode::off:
        return QStringLiteral("off");
    case ScreenGlowMode::window:
        return QStringLiteral("window");
    case ScreenGlowMode::screen:
        return QStringLiteral("screen");
    case ScreenGlowMode::both:
        return QStringLiteral("both");
    }
    // Only a value outside the four cases gets here, and it yields an empty string.
    return {};
}

std::optional<ScreenGlowMode> screenGlowModeFromRawValue(const QString& raw)
{
    return core::fromRawValue(allScreenGlowModes, raw);
}

QString settingsLabel(ScreenGlowMode mode)
{
    switch (mode) {
    case ScreenGlowMode::off:
        return QStringLiteral("出さない");
    case ScreenGlowMode::window:
        return QStringLiteral("参照した窓の縁");
    case ScreenGlowMode::screen:
        return QStringLiteral("画面の縁");
    case ScreenGlowMode::both:
        return QStringLiteral("両方");
    }
    // As in rawValue, a value outside the cases gets an empty label.
    return {};
}

} // namespace parlo
