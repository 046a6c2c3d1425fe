/*
 * Defines the category with QtInfoMsg as its default, so debug lines stay off until a logging rule
 * turns them on.
 */
#include "ui/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(uiLog, "parlo.ui", QtInfoMsg)

} // namespace parlo
