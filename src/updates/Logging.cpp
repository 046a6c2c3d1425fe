/*
 * Defines the updates log category, with info level and above enabled by default.
 */
#include "updates/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(updatesLog, "parlo.updates", QtInfoMsg)

} // namespace parlo
