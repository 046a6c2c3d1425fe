#pragma once

#include <QLoggingCategory>

namespace parlo {

// Translation's log: translator failures and the history file. Warnings show by default;
// debug lines only when QT_LOGGING_RULES turns them on ("parlo.translation.debug=true").
// Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(translationLog)

} // namespace parlo
