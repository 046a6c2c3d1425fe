#pragma once

#include <QLoggingCategory>

namespace parlo {

// The updates' log: update checks and moving the application. Warnings show by default;
// debug lines only when QT_LOGGING_RULES turns them on ("parlo.updates.debug=true"). Never
// the user's text.
Q_DECLARE_LOGGING_CATEGORY(updatesLog)

} // namespace parlo
