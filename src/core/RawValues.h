#pragma once

#include <QString>

#include <array>
#include <optional>

namespace parlo::core {

// The case of `all` whose raw value (its `rawValue` overload, found beside the
// enumeration) is exactly `raw`; nothing for any other text.
template<typename Enum, std::size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& all, const QString& raw)
{
    for (Enum value : all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace parlo::core
