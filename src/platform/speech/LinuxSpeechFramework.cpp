/*
 * Stands in for a speech backend on a system that has none. Availability checks answer no, queries
 * yield nothing or unsupported, and every step that would do work fails with the `unavailable`
 * message.
 */
#include "platform/speech/LinuxSpeechFramework.h"

namespace parlo::platform {
namespace {

const QString unavailable = QStringLiteral("このコンピューターにはシステムの音声認識がありません。");

// A result stream that yields an empty result on every call and never an error.
class NoResults final : public SpeechResultStream {
public:
    QCoro::Task<core::Expected<std::optional<SpeechResult>, core::Error>> next(core::CancelToken) override
    {
        co_return std::optional<SpeechResult> {};
    }
};

// Keeps the configuration it was made with, so callers can still read it back.
class NoModule final : public SpeechModule {
public:
    explicit NoModule(SpeechModuleConfiguration configuration)
        : configuration_(std::move(configuration))
    {
    }
    const SpeechModuleConfiguration& configuration() const override { return configuration_; }
    std::shared_ptr<SpeechResultStream> results() override { return std::make_shared<NoResults>(); }

private:
    SpeechModuleConfiguration configuration_;
};

// Every analysis step fails with the `unavailable` message. Only cancelAndFinishNow succeeds, and
// it does nothing.
class NoAnalyzer final : public SpeechAnalyzer {
public:
    QCoro::Task<core::Expected<void, core::Error>> setContext(QStringList) override { co_return core::fail(unavailable); }
    QCoro::Task<core::Expected<void, core::Error>> prepareToAnalyze(AudioFormat) override { co_return core::fail(unavailable); }
    QCoro::Task<core::Expected<void, core::Error>> start(std::shared_ptr<AnalyzerInputStream>) override
    {
        co_return core::fail(unavailable);
    }
    QCoro::Task<core::Expected<void, core::Error>> finalizeAndFinishThroughEndOfInput() override
    {
        co_return core::fail(unavailable);
    }
    QCoro::Task<void> cancelAndFinishNow() override { co_return; }
};

} // namespace

// Returns no locale for any kind or requested locale.
QCoro::Task<std::optional<QString>> LinuxSpeechFramework::supportedLocale(SpeechModuleKind, QString)
{
    co_return std::nullopt;
}

std::shared_ptr<SpeechModule> LinuxSpeechFramework::makeModule(const SpeechModuleConfiguration& configuration)
{
    // A module is still made from any configuration, but its results stream is always empty.
    return std::make_shared<NoModule>(configuration);
}

QCoro::Task<SpeechAssetStatus> LinuxSpeechFramework::assetStatus(std::shared_ptr<SpeechModule>)
{
    co_return SpeechAssetStatus::unsupported;
}

QCoro::Task<core::Expected<void, core::Error>> LinuxSpeechFramework::reserve(QString)
{
    co_return core::fail(unavailable);
}

QCoro::Task<core::Expected<std::shared_ptr<AssetInstallationRequest>, core::Error>>
LinuxSpeechFramework::assetInstallationRequest(std::shared_ptr<SpeechModule>)
{
    co_return core::fail(unavailable);
}

// No format is offered, whatever the microphone's format.
QCoro::Task<std::optional<AudioFormat>> LinuxSpeechFramework::bestAvailableAudioFormat(std::shared_ptr<SpeechModule>,
                                                                                       AudioFormat)
{
    co_return std::nullopt;
}

std::shared_ptr<SpeechAnalyzer> LinuxSpeechFramework::makeAnalyzer(std::shared_ptr<SpeechModule>)
{
    // The module is ignored, and every analyser is the failing NoAnalyzer.
    return std::make_shared<NoAnalyzer>();
}

} // namespace parlo::platform
