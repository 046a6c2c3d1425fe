#pragma once

#include <QLoggingCategory>

namespace parlo {

// The recognisers' front: model switches, preparation and start failures. Warnings show by
// default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.recognition.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(recognitionLog)

} // namespace parlo
