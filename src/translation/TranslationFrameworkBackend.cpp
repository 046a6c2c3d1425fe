/*
 * Translates a text chunk by chunk through one session of the system translation framework, and
 * reports whether the English-to-Japanese pair can be used. translate opens a session and records
 * it as the active one under a fresh id. It then walks the chunks in order, skipping blank ones
 * and stopping at the first cancellation or engine error. Every exit goes through one helper,
 * which cancels the session and clears the active record only if it is still this call's. cancel
 * takes whichever session is active and cancels it, ending the request that translate awaits.
 */
#include "translation/TranslationFrameworkBackend.h"

#include "core/Characters.h"
#include "platform/translation/TranslationFrameworkFactory.h"
#include "translation/LocalTranslator.h"
#include "translation/TranslationChunk.h"

#include <utility>

namespace parlo {
namespace {

// Token cancellation, engine cancellation and the backend's destruction all give this same failure
// value.
LocalTranslationBackendResult cancelled()
{
    return core::unexpected(LocalTranslationBackendError(LocalTranslationFailure::cancellation()));
}

} // namespace

TranslationFrameworkBackend::TranslationFrameworkBackend(std::shared_ptr<platform::TranslationFramework> framework)
    : framework_(framework ? std::move(framework) : platform::makeTranslationFramework())
{
}

QCoro::Task<LocalTranslationBackendResult> TranslationFrameworkBackend::translate(QString text, core::CancelToken token)
{
    if (token.isCancelled())
        co_return cancelled();
    // Held here, so the session outlives every request of this call even if the
    // backend does not.
    auto session = framework_->makeSession(LocalTranslator::translationConfiguration());
    const QUuid id = QUuid::createUuid();
    active_ = Active{id, session};
    // Turns false if the backend is destroyed while the coroutine is suspended, so active_ is not
    // touched after that.
    auto alive = guard_.watch();
    const auto done = [&](LocalTranslationBackendResult result) {
        session->cancel();
        // A newer call's session is left alone.
        if (alive && active_ && active_->id == id)
            active_.reset();
        return result;
    };

    const std::vector<TranslationChunk> chunks = TranslationChunking::splitIntoChunks(text);
    const int total = int(chunks.size());
    QStringList translations;
    for (int i = 0; i < total; ++i) {
        if (token.isCancelled() || !alive)
            co_return done(cancelled());
        // Progress is only reported for texts of more than one chunk; i + 1 counts the chunk about
        // to be handled, so three chunks report 1/3, 2/3, then 3/3.
        if (total > 1 && onProgress())
            onProgress()(i + 1, total);
        const QString& piece = chunks[std::size_t(i)].text;
        // Blank pieces keep their place without a trip to the engine.
        if (core::Characters::trimmedWhitespaceAndNewlines(piece).isEmpty()) {
            translations.append(piece);
            continue;
        }
        platform::SessionTranslation response = co_await session->translate(piece, token);
        if (!response) {
            if (response.error().cancelled())
                co_return done(cancelled());
            co_return done(core::unexpected(LocalTranslationBackendError(core::Error{response.error().message})));
        }
        translations.append(*response);
    }
    if (token.isCancelled() || !alive)
        co_return done(cancelled());
    // Each translation gets its chunk's trailing break or space back, so joining with an empty
    // separator restores the source's line layout.
    co_return done(TranslationChunking::joinTranslations(translations, chunks).join(QString()));
}

QCoro::Task<TranslationAvailability> TranslationFrameworkBackend::availability()
{
    // A copy of the shared pointer keeps the framework alive across the await even if the backend
    // goes away.
    auto framework = framework_;
    switch (co_await framework->status(LocalTranslator::translationConfiguration())) {
    case platform::LanguagePairStatus::installed:
        co_return TranslationAvailability::installed;
    case platform::LanguagePairStatus::supported:
        co_return TranslationAvailability::needsDownload;
    case platform::LanguagePairStatus::unsupported:
        break;
    }
    co_return TranslationAvailability::unsupported;
}

void TranslationFrameworkBackend::cancel()
{
    // Held here: a session may end its request from inside `cancel`, and the call that
    // made it then lets go of it.
    const std::optional<Active> active = std::exchange(active_, std::nullopt);
    if (active)
        active->session->cancel();
}

} // namespace parlo
