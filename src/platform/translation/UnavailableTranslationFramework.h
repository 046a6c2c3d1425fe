#pragma once

#include "platform/translation/TranslationFramework.h"

namespace parlo::platform {

// The translation engine on Linux: there is no system translation service, and no
// offline English-to-Japanese engine is packaged for this system, so every pair is
// reported unsupported (the application then shows its "not available" message).
// Sessions fail every request and preparation fails, both with `reason()`.
class UnavailableTranslationFramework final : public TranslationFramework {
public:
    static QString reason();

    QCoro::Task<LanguagePairStatus> status(TranslationConfiguration pair) override;
    std::shared_ptr<TranslationSession> makeSession(const TranslationConfiguration& pair) override;
    QCoro::Task<core::Expected<void>> prepare(TranslationConfiguration pair, core::CancelToken token) override;
};

} // namespace parlo::platform
