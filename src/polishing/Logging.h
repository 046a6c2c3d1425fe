#pragma once

#include <QLoggingCategory>

namespace parlo {

// Polishing's log: language model runs and why their answer was not used. Warnings show by
// default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.polishing.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(polishingLog)

} // namespace parlo
