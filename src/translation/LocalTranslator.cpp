/*
 * Runs one English-to-Japanese translation at a time on the main thread.
 * translateEnglishToJapanese refuses blank, overlong or overlapping requests. It then hands the
 * work to an ExclusiveRun under a deadline that grows with text length. work checks the models,
 * translates through the backend and checks the result, so every outcome becomes a
 * LocalTranslationResult.
 */
#include "translation/LocalTranslator.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/MainThread.h"
#include "translation/Logging.h"
#include "translation/TranslationFrameworkBackend.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <variant>

namespace parlo {
namespace {

using namespace std::chrono_literals;

constexpr qsizetype charactersWithinBase = 4'000;
constexpr core::Duration perExtraCharacter = 15ms;
constexpr core::Duration longestDeadline = 900s;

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
        // Cancellation is checked after each await because the token may be cancelled while
        // suspended; a cancelled request ends as a cancellation even if the backend returned text.
        if (token.isCancelled())
            co_return failure(LocalTranslationFailure::cancellation());
        if (availability == TranslationAvailability::needsDownload)
            co_return failure(LocalTranslationError::needsDownload);
        if (availability == TranslationAvailability::unsupported)
            co_return failure(LocalTranslationError::unsupportedLanguages);

        LocalTranslationBackendResult translated = co_await backend->translate(text, token);
        if (token.isCancelled())
            co_return failure(LocalTranslationFailure::cancellation());
        if (!translated) {
            qCWarning(translationLog, "the translation framework failed on %d characters", int(text.size()));
            co_return failure(mapped(translated.error()));
        }
        // A result of only whitespace counts as empty.
        if (core::Characters::trimmedWhitespaceAndNewlines(*translated).isEmpty())
            co_return failure(LocalTranslationError::emptyResult);
        // The limit counts graphemes, the same measure as the source limit.
        if (core::Graphemes::count(*translated) > LocalTranslator::maximumResultCharacters)
            co_return failure(LocalTranslationError::resultTooLong);
        co_return std::move(*translated);
    } catch (...) {
        qCWarning(translationLog, "the translation framework threw");
        co_return failure(LocalTranslationError::failed);
    }
}

} // namespace

LocalTranslator::LocalTranslator(std::shared_ptr<LocalTranslationBackend> backend,
                                 std::chrono::duration<double> timeout)
    : backend_(backend ? std::move(backend) : std::make_shared<TranslationFrameworkBackend>())
    , timeoutNanoseconds_(timeoutFor(timeout))
{
}

const platform::TranslationConfiguration& LocalTranslator::translationConfiguration()
{
    // A function-local static, built on the first call and shared by every translator.
    static const platform::TranslationConfiguration englishToJapanese {QStringLiteral("en"), QStringLiteral("ja")};
    return englishToJapanese;
}

core::Duration LocalTranslator::timeoutFor(std::chrono::duration<double> timeout)
{
    // For example, an infinite or NaN value gives 45 s, 0.0005 s gives 1 ms, and 300 s gives 120
    // s.
    if (!std::isfinite(timeout.count()))
        return 45s;
    if (timeout < 1ms)
        return 1ms;
    return std::chrono::duration_cast<core::Duration>(std::min<std::chrono::duration<double>>(timeout, 120s));
}

core::Duration LocalTranslator::deadlineFor(core::Duration timeout, qsizetype characters)
{
    // Characters up to 4,000 add nothing. With a 45 s base, 10,000 characters add 6,000 × 15 ms =
    // 90 s, for 135 s in all. A 120 s base with 60,000 characters reaches 960 s and is cut to 900
    // s.
    const auto extra = static_cast<core::Duration::rep>(std::max<qsizetype>(0, characters - charactersWithinBase));
    return std::min<core::Duration>(timeout + extra * perExtraCharacter, longestDeadline);
}

void LocalTranslator::setOnProgress(LocalTranslationBackend::Progress progress)
{
    // Kept here for onProgress and also handed to the backend, which reports the chunks.
    onProgress_ = progress;
    backend_->setOnProgress(std::move(progress));
}

QCoro::Task<LocalTranslationResult> LocalTranslator::translateEnglishToJapanese(QString text, core::CancelToken caller)
{
    Q_ASSERT(core::isMainThread());
    // The checks run in this order, so a blank text reports emptySelection even while busy.
    if (core::Characters::trimmedWhitespaceAndNewlines(text).isEmpty())
        co_return failure(LocalTranslationError::emptySelection);
    if (core::Graphemes::count(text) > maximumSourceCharacters)
        co_return failure(LocalTranslationError::selectionTooLong);
    if (requests_.active())
        co_return failure(LocalTranslationError::busy);

    const core::Duration limit = deadlineFor(timeoutNanoseconds_, core::Graphemes::count(text));
    // The work holds its own copy of the backend pointer and the text, so both outlive this
    // translator while the work runs.
    core::ExclusiveRun<LocalTranslationResult>::Work translation = [backend = backend_, text](core::CancelToken token) {
        return work(backend, text, token);
    };
    // Only locals after this: the translator may be gone when the caller resumes.
    LocalTranslationResult result
        = co_await requests_.run(QUuid::createUuid(), std::move(translation), limit,
                                 failure(LocalTranslationError::timedOut), failure(LocalTranslationFailure::cancellation()),
                                 std::move(caller));
    co_return result;
}

void LocalTranslator::cancel()
{
    requests_.cancel();
}

void LocalTranslator::finish(const QUuid& requestID, const LocalTranslationResult& result)
{
    requests_.finish(requestID, result);
}

} // namespace parlo
