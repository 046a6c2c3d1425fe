#pragma once

#include "core/Expected.h"

#include <QString>

#include <any>
#include <concepts>

namespace parlo {

// An error type that describes itself with a user-facing text:
// `QString localizedDescription(const E&)`, found next to the type.
template<typename E>
concept DescribedError = requires(const E& error) {
    { localizedDescription(error) } -> std::convertible_to<QString>;
};

// How a microphone or recogniser operation ended without its result: cancelled, or
// with an error value of one of the error types of audio and recognition
// (MicrophoneSessionError, RecognitionError, DictationError, SpeechEngineError, the
// Whisper engine's error …). The error keeps its type, so callers can tell a case
// apart (`as<MicrophoneSessionError>()`), and its text, which the session shows
// unchanged. Cancellation is not an error: it has no text, and callers drop it.
class OperationFailure {
public:
    // A cancellation.
    OperationFailure() = default;
    template<DescribedError E>
    OperationFailure(E error)
        : message_(localizedDescription(error))
        , error_(std::move(error))
    {
    }
    // A failure of a platform service, with its own text.
    OperationFailure(core::Error error)
        : message_(error.message)
        , error_(std::move(error))
    {
    }

    static OperationFailure cancellation() { return OperationFailure(); }

    bool isCancellation() const { return !error_.has_value(); }
    // The error's text; empty for a cancellation.
    const QString& message() const { return message_; }

    // The error when it is of type E, else null.
    template<typename E>
    const E* as() const
    {
        return std::any_cast<E>(&error_);
    }

private:
    QString message_;
    std::any error_;
};

// The result of a microphone or recogniser operation.
template<typename T>
using OperationResult = core::Expected<T, OperationFailure>;

inline core::Unexpected<OperationFailure> cancelled()
{
    return {OperationFailure::cancellation()};
}

template<typename E>
core::Unexpected<OperationFailure> failure(E error)
{
    return {OperationFailure(std::move(error))};
}

} // namespace parlo
