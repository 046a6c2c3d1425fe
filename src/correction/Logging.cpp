/*
 * Defines correctionLog with info, warning and critical messages enabled by default.
 */
#include "correction/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(correctionLog, "parlo.correction", QtInfoMsg)

} // namespace parlo
