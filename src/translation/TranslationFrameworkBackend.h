#pragma once

#include "core/Lifetime.h"
#include "platform/translation/TranslationFramework.h"
#include "translation/LocalTranslationBackend.h"

#include <QUuid>

#include <memory>
#include <optional>

namespace parlo {

// Translates with the system translation engine, using only language models already
// installed (preparing them is the settings' job). A text is cut into chunks of at most
// 3,000 characters, translated one after another with one session, and put back
// together with the line breaks of the source. Main thread only.
class TranslationFrameworkBackend final : public LocalTranslationBackend {
public:
    // Without a framework it uses the platform's own.
    explicit TranslationFrameworkBackend(std::shared_ptr<platform::TranslationFramework> framework = {});

    QCoro::Task<LocalTranslationBackendResult> translate(QString text, core::CancelToken token) override;
    QCoro::Task<TranslationAvailability> availability() override;
    void cancel() override;

private:
    struct Active {
        QUuid id;
        std::shared_ptr<platform::TranslationSession> session;
    };

    std::shared_ptr<platform::TranslationFramework> framework_;
    std::optional<Active> active_;
    core::LifetimeGuard guard_;
};

} // namespace parlo
