#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/ExclusiveRun.h"
#include "platform/translation/TranslationFramework.h"
#include "translation/LocalTranslationBackend.h"
#include "translation/LocalTranslationFailure.h"

#include <QUuid>

#include <chrono>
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

    // Without a backend it uses the system engine's. `timeout` is the base time-out (see
    // timeoutFor); a request still running when the translator goes ends with a
    // cancellation.
    explicit LocalTranslator(std::shared_ptr<LocalTranslationBackend> backend = {},
                             std::chrono::duration<double> timeout = std::chrono::seconds(45));
    LocalTranslator(const LocalTranslator&) = delete;
    LocalTranslator& operator=(const LocalTranslator&) = delete;

    // The language pair, English to Japanese, for sessions, the availability check and
    // preparation of the models.
    static const platform::TranslationConfiguration& translationConfiguration();

    // The base time-out: 45 s when not finite, at least 1 ms, at most 120 s.
    static core::Duration timeoutFor(std::chrono::duration<double> timeout);
    // The deadline of a request: the base plus 15 ms per character above 4,000, at
    // most 900 s.
    static core::Duration deadlineFor(core::Duration timeout, qsizetype characters);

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
    std::optional<QUuid> requestID() const { return requests_.activeId(); }
    core::Duration timeoutNanoseconds() const { return timeoutNanoseconds_; }
    LocalTranslationBackend& backend() const { return *backend_; }

    // Progress of a translation of more than one chunk; also installed on the backend.
    const LocalTranslationBackend::Progress& onProgress() const { return onProgress_; }
    void setOnProgress(LocalTranslationBackend::Progress progress);

private:
    LocalTranslationBackend::Progress onProgress_;
    std::shared_ptr<LocalTranslationBackend> backend_;
    core::Duration timeoutNanoseconds_;
    // Ending a request also ends the backend's session.
    core::ExclusiveRun<LocalTranslationResult> requests_{[this] { backend_->cancel(); }};
};

} // namespace parlo
