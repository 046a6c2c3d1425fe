#pragma once

#include <QStringList>

namespace parlo {

// Password managers and key stores, whose windows and selections are never read.
// Application-identifier prefixes (lower case, tested with a plain prefix test).
const QStringList& sensitiveApplicationIdPrefixes();
// Words of application names (lower case, tested as literal substrings).
const QStringList& sensitiveNameWords();

} // namespace parlo
