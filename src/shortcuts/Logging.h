#pragma once

#include <QLoggingCategory>

namespace parlo {

// The shortcuts' log: stored key combinations that cannot be used. Warnings show by
// default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.shortcuts.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(shortcutsLog)

} // namespace parlo
