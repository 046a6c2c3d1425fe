#pragma once

#include <QLoggingCategory>

namespace parlo {

// The views' log: files the screens read or write. Warnings show by default; debug lines only when
// QT_LOGGING_RULES turns them on ("parlo.ui.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(uiLog)

} // namespace parlo
