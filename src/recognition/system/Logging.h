#pragma once

#include <QLoggingCategory>

namespace parlo {

// The fast recogniser's log: its sessions and their failures. Warnings show by default;
// debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.recognition.system.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(systemSpeechLog)

} // namespace parlo
