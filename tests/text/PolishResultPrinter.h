#pragma once

#include "text/TextPolisher.h"

#include <ostream>

namespace parlo {

// Readable failure messages for PolishResult comparisons.
inline void PrintTo(const PolishResult& result, std::ostream* out)
{
    *out << "{\"" << result.text.toStdString() << "\", usedAI " << result.usedAI << ", \""
         << result.note.toStdString() << "\", marked " << result.markedWithoutModel << "}";
}

} // namespace parlo
