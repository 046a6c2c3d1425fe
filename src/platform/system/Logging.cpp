/*
 * Both categories are enabled from info upwards by default; debug stays off.
 */
#include "platform/system/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(platformLog, "parlo.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(whisperLog, "parlo.whisper", QtInfoMsg)

} // namespace parlo
