#pragma once

#include <QLoggingCategory>

namespace parlo {

// The shell's log: launch, shortcut registration, quitting. Warnings show by default;
// debug lines only when QT_LOGGING_RULES turns them on ("parlo.app.debug=true"). Never the
// user's text.
Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace parlo
