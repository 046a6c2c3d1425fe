#pragma once

#include "core/Expected.h"
#include "core/JsonValue.h"

#include <QByteArray>

namespace parlo::core {

enum class JsonKeyOrder {
    Declared, // members in the object's own order
    Sorted, // ascending by the keys' code points
};

enum class JsonLayout {
    Compact, // no white space at all
    Pretty, // two-space indent, "key" : value, one member or element a line, [] and {} when empty
};

enum class JsonSlashes {
    Escaped, // "/" written as "\/" (the common encoders' default)
    Plain,
};

// How a value is written. The defaults are those of a plain JSON encoder: compact,
// members in declared order, slashes escaped. Use designated initialisers:
//   writeJson(v, {.keys = JsonKeyOrder::Sorted, .layout = JsonLayout::Pretty})
struct JsonFormat {
    JsonKeyOrder keys = JsonKeyOrder::Declared;
    JsonLayout layout = JsonLayout::Compact;
    JsonSlashes slashes = JsonSlashes::Escaped;
};

// Writes UTF-8 JSON. Text is written as is apart from the escapes JSON needs: quote,
// backslash, the short forms \b \f \n \r \t, other control characters as \u00xx, and
// "/" as chosen. Integers are written exactly; doubles in their shortest round-trip
// form (0.5, 1 for 1.0, 1e-07, 1e+20: exponent form below 1e-4 and above 2^54). Fails
// only for NaN and infinities. No trailing line break.
Expected<QByteArray> writeJson(const JsonValue& value, const JsonFormat& format = {});

} // namespace parlo::core
