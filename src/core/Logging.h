#pragma once

#include <QLoggingCategory>

namespace parlo {

// The shared helpers' log. Warnings show by default; debug lines only when
// QT_LOGGING_RULES turns them on ("parlo.core.debug=true").
Q_DECLARE_LOGGING_CATEGORY(coreLog)

} // namespace parlo
