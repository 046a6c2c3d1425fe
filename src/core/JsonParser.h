#pragma once

#include "core/Expected.h"
#include "core/JsonValue.h"

#include <QByteArrayView>

namespace parlo::core {

// Parses UTF-8 JSON text strictly (RFC 8259): any top-level value; a UTF-8 byte-order
// mark is skipped. Integer literals stay integers with all 64 bits (unsigned up to
// 2^64 - 1); numbers with a fraction or exponent, and integers beyond 64 bits, become
// doubles. A repeated key keeps its first position and its last value. Fails with the
// byte offset for invalid UTF-8, unpaired surrogate escapes, control characters in
// strings, numbers out of the double range, nesting deeper than 512 and any syntax
// error. Never throws.
Expected<JsonValue> parseJson(QByteArrayView utf8);

} // namespace parlo::core
