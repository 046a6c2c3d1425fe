#pragma once

#include <QLoggingCategory>

namespace parlo {

// The session's log: phase changes and why. Warnings show by default; debug lines only when
// QT_LOGGING_RULES turns them on ("parlo.session.debug=true").
Q_DECLARE_LOGGING_CATEGORY(sessionLog)

} // namespace parlo
