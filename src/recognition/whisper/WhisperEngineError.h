#pragma once

#include "audio/OperationFailure.h"

#include <QString>

namespace parlo {

// The Whisper recogniser's own failure: a Japanese text fit for the status line,
// which is also its description. Failures of the file system and of platform
// components reach callers as core::Error values with their own texts.
struct WhisperEngineError {
    QString message;

    bool operator==(const WhisperEngineError&) const = default;
};

inline QString localizedDescription(const WhisperEngineError& error)
{
    return error.message;
}

} // namespace parlo
