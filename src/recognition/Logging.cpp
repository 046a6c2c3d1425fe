/*
 * Defines the recognition log category, showing info messages and above by default.
 */
#include "recognition/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(recognitionLog, "parlo.recognition", QtInfoMsg)

} // namespace parlo
