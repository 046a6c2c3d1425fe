#include "platform/languagemodel/LinuxLanguageModel.h"

namespace parlo::platform {

namespace {

const QString unavailableReason = QStringLiteral(
    "Linux provides no on-device language model; polishing and mail drafting use the rule-based results");

LanguageModelError unavailableError()
{
    return {LanguageModelError::Kind::assetsUnavailable, unavailableReason};
}

class UnavailableSession final : public LanguageModelSession {
public:
    void prewarm(const QString&) override { }

    QCoro::Task<core::Expected<void, LanguageModelError>>
    streamResponse(QString, GenerationOptions, SnapshotHandler, core::CancelToken) override
    {
        co_return core::unexpected(unavailableError());
    }
};

} // namespace

LanguageModelStatus LinuxLanguageModel::status() const
{
    return {LanguageModelStatus::Availability::unavailable, unavailableReason};
}

std::shared_ptr<LanguageModelSession> LinuxLanguageModel::makeSession(const QString&)
{
    return std::make_shared<UnavailableSession>();
}

QCoro::Task<core::Expected<qint64, LanguageModelError>> LinuxLanguageModel::tokenCount(QString)
{
    co_return core::unexpected(unavailableError());
}

} // namespace parlo::platform
