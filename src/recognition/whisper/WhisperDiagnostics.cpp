#include "recognition/whisper/WhisperDiagnostics.h"

#include <QByteArray>

#include <cstdio>

namespace parlo::WhisperDiagnostics {

bool enabled()
{
    return qgetenv("PARLO_WHISPER_DEBUG") == "1";
}

void write(const QString& line)
{
    if (!enabled())
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace parlo::WhisperDiagnostics
