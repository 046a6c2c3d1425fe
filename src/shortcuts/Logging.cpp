/*
 * Defines the shortcuts log category; debug messages are off by default.
 */
#include "shortcuts/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(shortcutsLog, "parlo.shortcuts", QtInfoMsg)

} // namespace parlo
