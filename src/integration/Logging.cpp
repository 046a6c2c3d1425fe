/*
 * Defines integrationLog; messages below info stay off unless logging rules enable them.
 */
#include "integration/Logging.h"

namespace parlo {

Q_LOGGING_CATEGORY(integrationLog, "parlo.integration", QtInfoMsg)

} // namespace parlo
