#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// How a transcript is polished. The raw values are stored in the settings.
enum class PolishStyle {
    clean, // natural text with punctuation
    email, // a mail body
    bullets, // one item per line
    verbatim, // as recognised
};

inline constexpr std::array<PolishStyle, 4> allPolishStyles{
    PolishStyle::clean, PolishStyle::email, PolishStyle::bullets, PolishStyle::verbatim};

QString rawValue(PolishStyle style);
// The style of exactly one of the four raw values; nothing for any other text.
std::optional<PolishStyle> polishStyleFromRawValue(const QString& raw);

} // namespace parlo
