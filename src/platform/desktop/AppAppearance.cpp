/*
 * Maps each appearance choice to its stored text, its Japanese settings label and the colour
 * scheme it draws with; the stored text is read back through appAppearanceFromRawValue.
 */
#include "platform/desktop/AppAppearance.h"

#include "core/RawValues.h"

namespace parlo {

QString rawValue(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system:
        return QStringLiteral("system");
    case AppAppearance::light:
        return QStringLiteral("light");
    case AppAppearance::dark:
        return QStringLiteral("dark");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::optional<AppAppearance> appAppearanceFromRawValue(const QString& raw)
{
    return core::fromRawValue(allAppAppearances, raw);
}

QString settingsLabel(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system:
        return QStringLiteral("システムに合わせる");
    case AppAppearance::light:
        return QStringLiteral("ライト");
    case AppAppearance::dark:
        return QStringLiteral("ダーク");
    }
    return {};
}

platform::ColorScheme resolvedScheme(AppAppearance appearance, platform::ColorScheme desktop)
{
    switch (appearance) {
    case AppAppearance::system:
        return desktop;
    case AppAppearance::light:
        return platform::ColorScheme::light;
    case AppAppearance::dark:
        return platform::ColorScheme::dark;
    }
    // An out-of-range value falls back to the desktop's scheme, as system does.
    return desktop;
}

} // namespace parlo
