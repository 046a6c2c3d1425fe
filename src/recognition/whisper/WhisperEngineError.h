#pragma once

#include <QString>

#include <utility>

namespace parlo {

// The Whisper recogniser's own failure: a Japanese text fit for the status line,
// which is also its description.
struct WhisperEngineError {
    QString message;

    const QString& localizedDescription() const { return message; }
    bool operator==(const WhisperEngineError&) const = default;
};

// How an operation of the Whisper recogniser ended without its result: cancelled, or
// failed with a text for the user. `kind` tells where a failure came from: the
// recogniser's own wording, the file system, or a platform component (the inference
// engine, the sound classifier), whose description is passed on unchanged.
class WhisperFailure {
public:
    enum class Kind { cancelled, whisper, system, engine };

    // A cancellation (what a default-made failure is).
    WhisperFailure() = default;
    WhisperFailure(WhisperEngineError error)
        : kind_(Kind::whisper)
        , message_(std::move(error.message))
    {
    }
    static WhisperFailure cancellation() { return WhisperFailure(Kind::cancelled, QString()); }
    static WhisperFailure system(QString description) { return WhisperFailure(Kind::system, std::move(description)); }
    static WhisperFailure engine(QString description) { return WhisperFailure(Kind::engine, std::move(description)); }

    Kind kind() const { return kind_; }
    bool isCancellation() const { return kind_ == Kind::cancelled; }
    // The text shown to the user; empty for a cancellation.
    const QString& message() const { return message_; }

    bool operator==(const WhisperFailure&) const = default;

private:
    WhisperFailure(Kind kind, QString message)
        : kind_(kind)
        , message_(std::move(message))
    {
    }
    Kind kind_ = Kind::cancelled;
    QString message_;
};

} // namespace parlo
