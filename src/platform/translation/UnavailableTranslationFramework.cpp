/*
 * A translation framework that can do nothing. status reports unsupported and prepare fails with a
 * fixed reason. Its sessions fail each request with that reason, or with cancelled when the token
 * is already cancelled.
 */
#include "platform/translation/UnavailableTranslationFramework.h"

namespace parlo::platform {
namespace {

class UnavailableSession final : public TranslationSession {
public:
    QCoro::Task<SessionTranslation> translate(QString text, core::CancelToken token) override
    {
        // The token is checked first, so a caller that has already cancelled sees cancelled rather
        // than a failure.
        if (token.isCancelled())
            co_return core::unexpected(TranslationSessionError {TranslationSessionError::Kind::cancelled, {}});
        co_return core::unexpected(TranslationSessionError {TranslationSessionError::Kind::failed,
            UnavailableTranslationFramework::reason()});
    }

    // Each request finishes at once, so there is never one in progress to end.
    void cancel() override { }
};

} // namespace

QString UnavailableTranslationFramework::reason()
{
    return QStringLiteral("no on-device translation engine is available on Linux");
}

QCoro::Task<LanguagePairStatus> UnavailableTranslationFramework::status(TranslationConfiguration)
{
    co_return LanguagePairStatus::unsupported;
}

std::shared_ptr<TranslationSession> UnavailableTranslationFramework::makeSession(const TranslationConfiguration&)
{
    return std::make_shared<UnavailableSession>();
}

QCoro::Task<core::Expected<void>> UnavailableTranslationFramework::prepare(TranslationConfiguration, core::CancelToken)
{
    co_return core::fail(reason());
}

} // namespace parlo::platform
