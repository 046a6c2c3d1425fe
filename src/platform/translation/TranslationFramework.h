#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace parlo::platform {

// A language pair of the system translation engine, as BCP 47 language identifiers.
struct TranslationConfiguration {
    QString source; // "en"
    QString target; // "ja"

    bool operator==(const TranslationConfiguration&) const = default;
};

// What the engine can do for a language pair right now.
enum class LanguagePairStatus {
    installed, // the models are on this computer: sessions can translate
    supported, // the pair is supported, but its models must be prepared (downloaded) first
    unsupported, // the pair cannot be translated here
};

// Why a session's request gave no text.
struct TranslationSessionError {
    enum class Kind {
        cancelled, // the session or the caller's token was cancelled
        failed, // the engine failed; `message` says why (for diagnostics, not for users)
    };
    Kind kind = Kind::failed;
    QString message;

    bool cancelled() const { return kind == Kind::cancelled; }
    bool operator==(const TranslationSessionError&) const = default;
};

using SessionTranslation = core::Expected<QString, TranslationSessionError>;

// One session of the engine over the installed models of one language pair. It never
// downloads anything.
//
// Contract: main thread only. The session must stay alive until every `translate` it
// started has returned (callers hold it for the length of the call).
class TranslationSession {
public:
    virtual ~TranslationSession() = default;

    // Translates one text. Resumes the caller once, on the main thread, with the
    // translated text, a failure, or `cancelled`. A request ends with `cancelled` when
    // `token` is cancelled or `cancel` is called while it runs; an engine may also
    // finish a request that was already under way, so callers check their own
    // cancellation afterwards.
    virtual QCoro::Task<SessionTranslation> translate(QString text, core::CancelToken token) = 0;

    // Ends every request in progress with `cancelled`; later requests end with `cancelled`
    // at once. Calling it again does nothing. A request may resume its caller before
    // `cancel` returns, so whoever calls it must hold the session until then.
    virtual void cancel() = 0;
};

// The system translation engine: language availability, sessions and preparation.
//
// Contract: main thread only; every coroutine resumes its caller on the main thread,
// exactly once. None of them fails towards the caller by throwing.
class TranslationFramework {
public:
    virtual ~TranslationFramework() = default;

    // Whether the pair can be translated, and whether its models are installed.
    virtual QCoro::Task<LanguagePairStatus> status(TranslationConfiguration pair) = 0;

    // A new session over the installed models of the pair. Making one always succeeds;
    // a session whose models are missing fails its requests.
    virtual std::shared_ptr<TranslationSession> makeSession(const TranslationConfiguration& pair) = 0;

    // Prepares the pair: downloads its models (the system may ask the user first).
    // Ends with nothing once the models are installed, or with an error saying why
    // not (refused, failed, or `token` cancelled).
    virtual QCoro::Task<core::Expected<void>> prepare(TranslationConfiguration pair, core::CancelToken token) = 0;
};

} // namespace parlo::platform
