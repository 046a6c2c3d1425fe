#pragma once

#include <QString>

namespace parlo::OutputValidator {

// Gives each Latin-letter and digit run of `candidate` the width (half or full) the
// transcript used for it, so an accepted answer keeps the user's spelling of names,
// numbers and codes.
QString matchAlphanumericWidths(const QString& candidate, const QString& transcript);

} // namespace parlo::OutputValidator
