/*
 * Defines the session log category, on from info level up by default.
 */
#include "session/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(sessionLog, "parlo.session", QtInfoMsg)

} // namespace parlo
