#include "translation/LocalTranslator.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/MainThread.h"
#include "core/Sleep.h"
#include "translation/AppleLocalTranslationBackend.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <variant>

namespace parlo {
namespace {

constexpr std::uint64_t nanosecondsPerSecond = 1'000'000'000;
constexpr qsizetype charactersWithinBase = 4'000;
constexpr std::uint64_t nanosecondsPerExtraCharacter = 15'000'000;
constexpr std::uint64_t longestDeadline = 900 * nanosecondsPerSecond;

LocalTranslationResult failure(LocalTranslationFailure failure)
{
    return core::unexpected(failure);
}

// Errors the translator does not know become `failed`; cancellation and its own
// errors pass unchanged.
LocalTranslationFailure mapped(const LocalTranslationBackendError& error)
{
    if (const auto* known = std::get_if<LocalTranslationFailure>(&error))
        return *known;
    return LocalTranslationError::failed;
}

// Checks the language models, translates and checks the result. Holds the backend for
// as long as it runs.
QCoro::Task<LocalTranslationResult> work(std::shared_ptr<LocalTranslationBackend> backend, QString text,
                                         core::CancelToken token)
{
    try {
        const TranslationAvailability availability = co_await backend->availability();
        if (token.isCancelled())
            co_return failure(LocalTranslationFailure::cancellation());
        if (availability == TranslationAvailability::needsDownload)
            co_return failure(LocalTranslationError::needsDownload);
        if (availability == TranslationAvailability::unsupported)
            co_return failure(LocalTranslationError::unsupportedLanguages);

        LocalTranslationBackendResult translated = co_await backend->translate(text, token);
        if (token.isCancelled())
            co_return failure(LocalTranslationFailure::cancellation());
        if (!translated)
            co_return failure(mapped(translated.error()));
        if (core::Characters::trimmedWhitespaceAndNewlines(*translated).isEmpty())
            co_return failure(LocalTranslationError::emptyResult);
        if (core::Graphemes::count(*translated) > LocalTranslator::maximumResultCharacters)
            co_return failure(LocalTranslationError::resultTooLong);
        co_return std::move(*translated);
    } catch (...) {
        co_return failure(LocalTranslationError::failed);
    }
}

} // namespace

LocalTranslator::LocalTranslator(std::shared_ptr<LocalTranslationBackend> backend, double timeout)
    : backend_(backend ? std::move(backend) : std::make_shared<AppleLocalTranslationBackend>())
    , timeoutNanoseconds_(timeoutNanosecondsFor(timeout))
{
}

LocalTranslator::~LocalTranslator()
{
    // Nobody could finish the request once the translator is gone.
    if (requestID_)
        finish(*requestID_, failure(LocalTranslationFailure::cancellation()));
}

const platform::TranslationConfiguration& LocalTranslator::translationConfiguration()
{
    static const platform::TranslationConfiguration englishToJapanese {QStringLiteral("en"), QStringLiteral("ja")};
    return englishToJapanese;
}

std::uint64_t LocalTranslator::timeoutNanosecondsFor(double seconds)
{
    if (!std::isfinite(seconds))
        return 45 * nanosecondsPerSecond;
    if (seconds < 0.001)
        return 1'000'000;
    return static_cast<std::uint64_t>(std::min(seconds, 120.0) * double(nanosecondsPerSecond));
}

std::uint64_t LocalTranslator::deadlineNanoseconds(std::uint64_t timeoutNanoseconds, qsizetype characters)
{
    const auto extra = static_cast<std::uint64_t>(std::max<qsizetype>(0, characters - charactersWithinBase));
    return std::min(timeoutNanoseconds + extra * nanosecondsPerExtraCharacter, longestDeadline);
}

void LocalTranslator::setOnProgress(LocalTranslationBackend::Progress progress)
{
    onProgress_ = progress;
    backend_->setOnProgress(std::move(progress));
}

QCoro::Task<LocalTranslationResult> LocalTranslator::translateEnglishToJapanese(QString text, core::CancelToken caller)
{
    Q_ASSERT(core::isMainThread());
    if (core::Characters::trimmedWhitespaceAndNewlines(text).isEmpty())
        co_return failure(LocalTranslationError::emptySelection);
    if (core::Graphemes::count(text) > maximumSourceCharacters)
        co_return failure(LocalTranslationError::selectionTooLong);
    if (requestID_)
        co_return failure(LocalTranslationError::busy);
    if (caller.isCancelled())
        co_return failure(LocalTranslationFailure::cancellation());

    const QUuid id = QUuid::createUuid();
    // The handler runs on the cancelling thread; the request is finished on the main
    // thread, and only if it is still this one.
    auto registration = caller.onCancel([this, alive = guard_.watch(), id] {
        core::postToMain([this, alive, id] {
            if (alive)
                finish(id, failure(LocalTranslationFailure::cancellation()));
        });
    });
    if (caller.isCancelled())
        co_return failure(LocalTranslationFailure::cancellation());

    core::OneShot<LocalTranslationResult> completion;
    startRequest(id, text, completion);
    // Only locals from here on: the translator may be gone when the caller resumes.
    LocalTranslationResult result = co_await completion;
    co_return result;
}

void LocalTranslator::startRequest(const QUuid& id, const QString& text, core::OneShot<LocalTranslationResult> continuation)
{
    requestID_ = id;
    completion_ = continuation;

    worker_ = core::spawn([this, alive = guard_.watch(), backend = backend_, id, text](core::CancelToken token)
                              -> QCoro::Task<void> {
        LocalTranslationResult outcome = co_await work(backend, text, token);
        if (alive)
            finish(id, outcome);
    });

    const std::uint64_t limit = deadlineNanoseconds(timeoutNanoseconds_, core::Graphemes::count(text));
    deadline_ = core::spawn([this, alive = guard_.watch(), id, limit](core::CancelToken token) -> QCoro::Task<void> {
        if (!co_await core::sleepFor(core::Duration(limit), token))
            co_return;
        if (alive)
            finish(id, failure(LocalTranslationError::timedOut));
    });
}

void LocalTranslator::cancel()
{
    if (requestID_)
        finish(*requestID_, failure(LocalTranslationFailure::cancellation()));
}

void LocalTranslator::finish(const QUuid& requestID, const LocalTranslationResult& result)
{
    if (requestID_ != requestID)
        return;
    requestID_.reset();
    std::optional<core::OneShot<LocalTranslationResult>> completion = std::exchange(completion_, std::nullopt);
    std::exchange(worker_, {}).cancel();
    std::exchange(deadline_, {}).cancel();
    backend_->cancel();
    if (completion)
        completion->resume(result);
}

} // namespace parlo
