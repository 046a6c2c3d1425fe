/*
 * Converts polish styles to and from the raw strings kept in the settings; parsing reuses
 * rawValue, so the two directions cannot disagree.
 */
#include "polishing/PolishStyle.h"

namespace parlo {

QString rawValue(PolishStyle style)
{
    switch (style) {
    case PolishStyle::clean:
        return QStringLiteral("clean");
    case PolishStyle::email:
        return QStringLiteral("email");
    case PolishStyle::bullets:
        return QStringLiteral("bullets");
    case PolishStyle::verbatim:
        return QStringLiteral("verbatim");
    }
    return {};
}

std::optional<PolishStyle> polishStyleFromRawValue(const QString& raw)
{
    // This is a linear, case-sensitive search over the four styles, so unknown or empty text
    // matches none of them.
    for (PolishStyle style : allPolishStyles) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

} // namespace parlo
