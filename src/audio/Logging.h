#pragma once

#include <QLoggingCategory>

namespace parlo {

// The microphone sessions' log. Warnings show by default; debug lines only when
// QT_LOGGING_RULES turns them on ("parlo.audio.debug=true").
Q_DECLARE_LOGGING_CATEGORY(audioLog)

} // namespace parlo
