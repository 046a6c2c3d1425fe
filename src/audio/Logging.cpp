/*
 * Defines the parlo.audio category; info and above log by default.
 */
#include "audio/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(audioLog, "parlo.audio", QtInfoMsg)

} // namespace parlo
