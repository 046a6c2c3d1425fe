#pragma once

#include <QString>

// Number formatting that does not depend on the process locale. Thread-safe.
namespace parlo::core::Formatting {

// `value` with exactly `decimals` digits after the point, as printf "%.*f" in the C
// locale: decimal(3.14159, 1) == "3.1", decimal(2.5, 0) == "2" (round half to even on
// an exact binary tie, as printf does: 0.25 → "0.2"), decimal(-0.04, 1) == "-0.0".
// No grouping. NaN and infinities give "nan", "inf", "-inf".
QString decimal(double value, int decimals);

// `value` with Japanese digit grouping: 60000 → "60,000", -1234567 → "-1,234,567".
QString groupedInteger(qint64 value);

} // namespace parlo::core::Formatting
