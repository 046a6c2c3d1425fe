#pragma once

#include <QLoggingCategory>

namespace parlo {

// The platform layers' log: calls into the desktop, the accessibility bus, the
// keyboard, text recognition and audio that fail. Warnings show by default; debug lines
// only when QT_LOGGING_RULES turns them on ("parlo.platform.debug=true").
Q_DECLARE_LOGGING_CATEGORY(platformLog)

// Whisper's log, shared by the whisper.cpp binding here and the Whisper recogniser
// above it, so that one rule ("parlo.whisper.debug=true") shows whisper.cpp's own
// lines and the recogniser's diagnostics together.
Q_DECLARE_LOGGING_CATEGORY(whisperLog)

} // namespace parlo
