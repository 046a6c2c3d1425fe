#pragma once

#include <QLoggingCategory>

namespace parlo {

// Rule-based correction's log: what the corrections changed (counts and lengths only).
// Warnings show by default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.correction.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(correctionLog)

} // namespace parlo
