#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace parlo::platform {

// Whether the on-device language model can be used now and, when not, why.
struct LanguageModelStatus {
    enum class Availability {
        available,
        deviceNotEligible, // the hardware cannot run the model
        appleIntelligenceNotEnabled, // the user has not switched the model on
        modelNotReady, // the model is still being downloaded or prepared
        unavailable, // any other reason (see `detail`)
    };

    Availability availability = Availability::unavailable;
    // Why, in plain words, for diagnostics; never shown to the user (the session shows
    // the fixed texts that belong to `availability`).
    QString detail;

    bool isAvailable() const { return availability == Availability::available; }
    bool operator==(const LanguageModelStatus&) const = default;
};

// A failed model call. `kind` says which of the model's own generation errors it was;
// `processing` covers every failure that is not a generation error (I/O, a broken
// backend). `cancelled` is only ever returned to a caller that cancelled: such callers
// drop the result.
struct LanguageModelError {
    enum class Kind {
        exceededContextWindowSize,
        assetsUnavailable,
        guardrailViolation,
        refusal,
        unsupportedLanguageOrLocale,
        decodingFailure,
        rateLimited,
        concurrentRequests,
        otherGeneration, // a generation error of a kind not listed above
        processing, // not a generation error
        cancelled,
    };

    Kind kind = Kind::processing;
    QString debugDescription;

    bool operator==(const LanguageModelError&) const = default;
};

// How one response is generated.
struct GenerationOptions {
    bool greedy = true; // always pick the most likely token (no sampling, no temperature)
    std::optional<qint64> maximumResponseTokens;

    bool operator==(const GenerationOptions&) const = default;
};

// One conversation with the model, made with fixed instructions.
//
// Contract: main thread only. A session serves its requests one after another.
class LanguageModelSession {
public:
    using SnapshotHandler = std::function<void(const QString& content)>;

    virtual ~LanguageModelSession() = default;

    // Starts loading the model and processing `promptPrefix` (the text every prompt of
    // this session will start with) so the next request answers sooner. Returns at once.
    virtual void prewarm(const QString& promptPrefix) = 0;

    // Streams the answer to `prompt`. `onSnapshot` runs on the main thread for every
    // step of the answer with the whole answer so far (not a delta), in order, and
    // never after the returned task has finished. The task finishes when the answer is
    // complete (success), when generation fails (the error), or, once `token` is
    // cancelled, as soon as the backend has stopped (then with kind `cancelled`). A
    // backend may take a while to notice cancellation: callers that must not wait race
    // this task against their own time limit.
    virtual QCoro::Task<core::Expected<void, LanguageModelError>>
    streamResponse(QString prompt, GenerationOptions options, SnapshotHandler onSnapshot,
                   core::CancelToken token)
        = 0;
};

// The system's on-device language model.
//
// Contract: main thread only. `status` may change at any time (the user switches the
// model on, it finishes downloading); ask again before each use.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    virtual LanguageModelStatus status() const = 0;
    bool isAvailable() const { return status().isAvailable(); }

    // A new session for `instructions`, without tools. Never null; on a model that is
    // not available its requests fail with `assetsUnavailable`.
    virtual std::shared_ptr<LanguageModelSession> makeSession(const QString& instructions) = 0;

    // Whether this model can count tokens and report its context size. When false,
    // `tokenCount` fails and `contextSize` means nothing; callers estimate instead.
    virtual bool countsTokens() const = 0;
    // The number of tokens instructions, prompt and answer may use together.
    virtual qint64 contextSize() const = 0;
    // The number of tokens `text` takes. Finishes on the main thread.
    virtual QCoro::Task<core::Expected<qint64, LanguageModelError>> tokenCount(QString text) = 0;
};

} // namespace parlo::platform
