/*
 * Defines the shell's log category; info and above are on by default, debug off.
 */
#include "app/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(appLog, "parlo.app", QtInfoMsg)

} // namespace parlo
