#pragma once

#include <QString>

namespace parlo::core {

// Orders names the way file managers list them in the user's language: by the
// locale's collation, ignoring case, with runs of digits compared as numbers
// ("Mic 9" before "Mic 10"). Negative, zero or positive, like strcmp. Thread-safe.
int localizedStandardCompare(const QString& a, const QString& b);

} // namespace parlo::core
