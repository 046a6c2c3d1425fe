#pragma once

#include <QLoggingCategory>

namespace parlo {

// The desktop integration's log: pastes, selections, window reads, mail. Warnings show by
// default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.integration.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(integrationLog)

} // namespace parlo
