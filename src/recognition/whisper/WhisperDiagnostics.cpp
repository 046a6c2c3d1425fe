/*
 * Sends Whisper diagnostic lines to the debug level of its log category, and only when that level
 * is on.
 */
#include "recognition/whisper/WhisperDiagnostics.h"

#include "recognition/whisper/Logging.h"

namespace parlo::WhisperDiagnostics {

bool enabled()
{
    return whisperLog().isDebugEnabled();
}

void write(const QString& line)
{
    if (enabled())
        qCDebug(whisperLog).noquote() << line;
}

} // namespace parlo::WhisperDiagnostics
