#pragma once

#include "core/Clock.h"
#include "platform/translation/TranslationFramework.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace parlo::platform {

// The translation engine of tests. Everything is scripted: the pair's status, delays,
// each request's answer (from its text, so answers can differ per chunk), whether
// requests honour cancellation, and the outcome of preparation. It records what it was
// asked. Delays run on the logical clock (see ScopedTimeScale). The script is read when
// a request starts, so changing it affects later requests only.
class FakeTranslationFramework final : public TranslationFramework {
public:
    using Answer = std::function<SessionTranslation(const QString& text)>;

    FakeTranslationFramework();

    void setStatus(LanguagePairStatus status);
    void setStatusDelay(core::Duration delay);
    void setTranslationDelay(core::Duration delay);
    // When false, a request runs to its end and answers although its token or its
    // session was cancelled (an engine that does not stop in time).
    void setHonoursCancellation(bool honours);
    // Default: "訳:" followed by the text.
    void setAnswer(Answer answer);
    // Default: success, which also makes the status `installed`.
    void setPreparationResult(core::Expected<void> result);

    // Every text sent to a session, in order (recorded when the request starts).
    QStringList requests() const;
    int sessionsMade() const;
    // Sessions whose `cancel` was called at least once.
    int sessionsCancelled() const;
    int statusQueries() const;
    int preparations() const;
    // Every pair asked for (status, sessions and preparation), in order.
    QList<TranslationConfiguration> pairsAsked() const;

    QCoro::Task<LanguagePairStatus> status(TranslationConfiguration pair) override;
    std::shared_ptr<TranslationSession> makeSession(const TranslationConfiguration& pair) override;
    QCoro::Task<core::Expected<void>> prepare(TranslationConfiguration pair, core::CancelToken token) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace parlo::platform
