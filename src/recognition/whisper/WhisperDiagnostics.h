#pragma once

#include <QString>

// Diagnostic lines of the Whisper recogniser: debug lines of the "parlo.whisper" log
// category, shown while QT_LOGGING_RULES turns them on ("parlo.whisper.debug=true").
namespace parlo::WhisperDiagnostics {

bool enabled();
// Writes the line when enabled.
void write(const QString& line);

} // namespace parlo::WhisperDiagnostics
