/*
 * Defines vocabularyLog; messages of info severity and above are enabled unless logging rules say
 * otherwise.
 */
#include "vocabulary/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(vocabularyLog, "parlo.vocabulary", QtInfoMsg)

} // namespace parlo
