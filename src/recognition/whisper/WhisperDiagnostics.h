#pragma once

#include <QString>

// Diagnostic lines of the Whisper recogniser: written to standard error only while the
// environment variable PARLO_WHISPER_DEBUG is exactly "1" (read at every call).
namespace parlo::WhisperDiagnostics {

bool enabled();
// Writes the line and a line feed, as UTF-8, when enabled.
void write(const QString& line);

} // namespace parlo::WhisperDiagnostics
