#pragma once

#include "core/Cancellation.h"
#include "core/Lifetime.h"
#include "core/OneShot.h"
#include "core/Task.h"
#include "platform/TranslationFramework.h"
#include "translation/LocalTranslationBackend.h"
#include "translation/LocalTranslationError.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace parlo {

// Translates English text into Japanese on this computer, one request at a time, under
// a deadline that grows with the length of the text. Each request ends with exactly one
// outcome for its caller: the text, an error, or a cancellation. Main thread only.
class LocalTranslator final {
public:
    static constexpr qsizetype maximumSourceCharacters = 60'000;
    static constexpr qsizetype maximumResultCharacters = 240'000;

    // Without a backend it uses the system engine's. `timeout` is the base time-out in
    // seconds (see timeoutNanosecondsFor).
    explicit LocalTranslator(std::shared_ptr<LocalTranslationBackend> backend = {}, double timeout = 45.0);
    // A request still running ends with a cancellation.
    ~LocalTranslator();
    LocalTranslator(const LocalTranslator&) = delete;
    LocalTranslator& operator=(const LocalTranslator&) = delete;

    // The language pair, English to Japanese, for sessions, the availability check and
    // preparation of the models.
    static const platform::TranslationConfiguration& translationConfiguration();

    // The base time-out: 45 s when not finite, at least 1 ms, at most 120 s.
    static std::uint64_t timeoutNanosecondsFor(double seconds);
    // The deadline of a request: the base plus 15 ms per character above 4,000, at
    // most 900 s.
    static std::uint64_t deadlineNanoseconds(std::uint64_t timeoutNanoseconds, qsizetype characters);

    // Translates `text` (already rewritten by the glossary). Refuses a blank text, one
    // of more than 60,000 characters, and any call while a request runs (busy). Ends
    // with a cancellation when `caller` is cancelled or `cancel` is called.
    QCoro::Task<LocalTranslationResult> translateEnglishToJapanese(QString text, core::CancelToken caller = {});

    // Ends the running request with a cancellation; does nothing when idle.
    void cancel();

    // Ends the request `requestID` with `result`: clears it, stops its work and its
    // deadline, cancels the backend's session and resumes the caller. Does nothing
    // unless `requestID` is the running request.
    void finish(const QUuid& requestID, const LocalTranslationResult& result);

    // The running request, if any.
    std::optional<QUuid> requestID() const { return requestID_; }
    std::uint64_t timeoutNanoseconds() const { return timeoutNanoseconds_; }
    LocalTranslationBackend& backend() const { return *backend_; }

    // Progress of a translation of more than one chunk; also installed on the backend.
    const LocalTranslationBackend::Progress& onProgress() const { return onProgress_; }
    void setOnProgress(LocalTranslationBackend::Progress progress);

private:
    void startRequest(const QUuid& id, const QString& text, core::OneShot<LocalTranslationResult> continuation);

    LocalTranslationBackend::Progress onProgress_;
    std::shared_ptr<LocalTranslationBackend> backend_;
    std::uint64_t timeoutNanoseconds_;
    std::optional<QUuid> requestID_;
    std::optional<core::OneShot<LocalTranslationResult>> completion_;
    core::TaskHandle<void> worker_;
    core::TaskHandle<void> deadline_;
    core::LifetimeGuard guard_;
};

} // namespace parlo
