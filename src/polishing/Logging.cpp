#include "polishing/Logging.h"

namespace parlo {

// Info and higher messages are enabled by default; debug output needs a logging rule.
Q_LOGGING_CATEGORY(polishingLog, "parlo.polishing", QtInfoMsg)

} // namespace parlo
