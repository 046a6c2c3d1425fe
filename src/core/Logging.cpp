/*
 * Defines the parlo.core category, with messages shown from info level up.
 */
#include "core/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(coreLog, "parlo.core", QtInfoMsg)

} // namespace parlo
