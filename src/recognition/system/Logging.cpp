/*
 * Defines the fast recogniser's log category, showing info messages and above.
 */
#include "recognition/system/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(systemSpeechLog, "parlo.recognition.system", QtInfoMsg)

} // namespace parlo
