/*
 * Declares the translation logging category, showing info messages and above.
 */
#include "translation/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(translationLog, "parlo.translation", QtInfoMsg)

} // namespace parlo
