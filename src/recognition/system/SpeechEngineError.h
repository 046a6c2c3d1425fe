#pragma once

#include <QString>

namespace parlo {

// The system-analyser recogniser's own failures.
struct SpeechEngineError {
    enum class Kind {
        message, // `text` is the description
        timeout, // a wait for the analyser ran out of time
    };

    Kind kind = Kind::message;
    QString text;

    static SpeechEngineError message(QString text) { return {Kind::message, std::move(text)}; }
    static SpeechEngineError timeout() { return {Kind::timeout, {}}; }

    bool operator==(const SpeechEngineError&) const = default;
};

inline QString localizedDescription(const SpeechEngineError& error)
{
    return error.kind == SpeechEngineError::Kind::timeout
        ? QStringLiteral("音声認識の処理がタイムアウトしました。もう一度お試しください。")
        : error.text;
}

} // namespace parlo
