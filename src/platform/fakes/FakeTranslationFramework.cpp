/*
 * Scripted translation for tests: the framework and each session it makes share one State that
 * holds both the script and the counters. Settings the test writes through the framework are
 * therefore what sessions read, and what sessions do is what the framework reports. status and
 * prepare answer from the state. Sessions translate through the Answer function after an optional
 * delay on the logical clock. No mutex guards the state.
 */
#include "platform/fakes/FakeTranslationFramework.h"

#include "core/Sleep.h"

namespace parlo::platform {

struct FakeTranslationFramework::State {
    LanguagePairStatus status = LanguagePairStatus::installed;
    core::Duration statusDelay {0};
    core::Duration translationDelay {0};
    bool honoursCancellation = true;
    // The default answer prefixes the text, so tests can tell a translated chunk from its source.
    Answer answer = [](const QString& text) { return SessionTranslation(QStringLiteral("訳:") + text); };
    // Default-constructed, which prepare treats as success.
    core::Expected<void> preparationResult;

    QStringList requests;
    int sessionsMade = 0;
    int sessionsCancelled = 0;
    int statusQueries = 0;
    int preparations = 0;
    QList<TranslationConfiguration> pairsAsked;
};

namespace {

SessionTranslation cancelled()
{
    return core::unexpected(TranslationSessionError {TranslationSessionError::Kind::cancelled, {}});
}

class FakeSession final : public TranslationSession {
public:
    explicit FakeSession(std::shared_ptr<FakeTranslationFramework::State> state)
        : state_(std::move(state))
    {
    }

    QCoro::Task<SessionTranslation> translate(QString text, core::CancelToken token) override
    {
        // A local copy keeps the state alive across suspension, even if the session is destroyed
        // meanwhile.
        auto state = state_;
        state->requests.append(text);
        const bool honours = state->honoursCancellation;
        const core::Duration delay = state->translationDelay;
        // Without cancellation the sleep takes no token, and an answer is always produced.
        if (!honours) {
            if (delay.count() > 0)
                co_await core::sleepFor(delay);
            co_return state->answer(text);
        }
        // Either the caller's token or this session's cancel ends the request.
        core::CancellationSource request(token);
        // The link lasts until the coroutine ends, so cancelling the session cancels this request
        // only while it is still running.
        auto link = cancellation_.token().onCancel([request] { request.cancel(); });
        if (delay.count() > 0)
            co_await core::sleepFor(delay, request.token());
        // Also checked when there is no delay, so a token cancelled before the call answers
        // cancelled at once.
        if (request.isCancelled())
            co_return cancelled();
        co_return state->answer(text);
    }

    void cancel() override
    {
        // Repeated cancels count once per session.
        if (cancellation_.isCancelled())
            return;
        ++state_->sessionsCancelled;
        cancellation_.cancel();
    }

private:
    std::shared_ptr<FakeTranslationFramework::State> state_;
    core::CancellationSource cancellation_;
};

} // namespace

FakeTranslationFramework::FakeTranslationFramework()
    : state_(std::make_shared<State>())
{
}

void FakeTranslationFramework::setStatus(LanguagePairStatus status) { state_->status = status; }
void FakeTranslationFramework::setStatusDelay(core::Duration delay) { state_->statusDelay = delay; }
void FakeTranslationFramework::setTranslationDelay(core::Duration delay) { state_->translationDelay = delay; }
void FakeTranslationFramework::setHonoursCancellation(bool honours) { state_->honoursCancellation = honours; }
void FakeTranslationFramework::setAnswer(Answer answer) { state_->answer = std::move(answer); }
void FakeTranslationFramework::setPreparationResult(core::Expected<void> result) { state_->preparationResult = std::move(result); }

QStringList FakeTranslationFramework::requests() const { return state_->requests; }
int FakeTranslationFramework::sessionsMade() const { return state_->sessionsMade; }
int FakeTranslationFramework::sessionsCancelled() const { return state_->sessionsCancelled; }
int FakeTranslationFramework::statusQueries() const { return state_->statusQueries; }
int FakeTranslationFramework::preparations() const { return state_->preparations; }
QList<TranslationConfiguration> FakeTranslationFramework::pairsAsked() const { return state_->pairsAsked; }

QCoro::Task<LanguagePairStatus> FakeTranslationFramework::status(TranslationConfiguration pair)
{
    auto state = state_;
    ++state->statusQueries;
    state->pairsAsked.append(pair);
    if (state->statusDelay.count() > 0)
        co_await core::sleepFor(state->statusDelay);
    co_return state->status;
}

std::shared_ptr<TranslationSession> FakeTranslationFramework::makeSession(const TranslationConfiguration& pair)
{
    ++state_->sessionsMade;
    state_->pairsAsked.append(pair);
    return std::make_shared<FakeSession>(state_);
}

QCoro::Task<core::Expected<void>> FakeTranslationFramework::prepare(TranslationConfiguration pair, core::CancelToken token)
{
    auto state = state_;
    ++state->preparations;
    state->pairsAsked.append(pair);
    if (token.isCancelled())
        co_return core::fail(QStringLiteral("preparation cancelled"));
    // Only a successful preparation marks the pair installed; a failure leaves the status
    // unchanged, and a token cancelled on entry fails before either happens.
    if (state->preparationResult)
        state->status = LanguagePairStatus::installed;
    co_return state->preparationResult;
}

} // namespace parlo::platform
