#pragma once

#include "core/Cancellation.h"
#include "platform/speech/SpeechFramework.h"

#include <deque>
#include <vector>

namespace parlo::platform {

// The speech recogniser of tests. Everything it answers is scripted in `script` (edit it
// before the call that reads it); results are delivered when the audio fed to the
// analyser reaches their time, and at finalisation. Every call is recorded. A call that
// hangs by the script ends when the framework goes away, so that none outlives the test.
class FakeSpeechFramework final : public SpeechFramework {
public:
    struct Script {
        bool hasRecognizer = true;
        bool speechAvailable = true;
        std::optional<QString> speechLocale = QStringLiteral("ja-JP");
        std::optional<QString> dictationLocale = QStringLiteral("ja-JP");
        // Each status read takes the front; the last one stays.
        std::deque<SpeechAssetStatus> statuses {SpeechAssetStatus::installed};
        std::optional<core::Error> reserveError;
        std::optional<core::Error> requestError;
        bool offersRequest = true;
        core::Duration downloadTime {}; // the fraction completed rises evenly over it
        std::optional<core::Error> downloadError;
        std::optional<AudioFormat> bestFormat = AudioFormat::standard(16000, 1);
        std::optional<core::Error> contextError;
        std::optional<core::Error> prepareError;
        std::optional<core::Error> startError;
        std::optional<core::Error> finalizeError;
        bool finalizeHangs = false;
        bool cancelHangs = false;
        // (fed audio time, result): delivered once that much audio reached the analyser.
        std::vector<std::pair<core::Duration, SpeechResult>> results;
        std::vector<SpeechResult> finalResults; // delivered by the finalisation
        // The result stream fails once that much audio was fed.
        std::optional<std::pair<core::Duration, core::Error>> resultError;
    };

    struct Record {
        std::vector<SpeechModuleConfiguration> modules;
        std::vector<QStringList> contexts; // every context set
        std::vector<AudioFormat> preparedFormats;
        int statusReads = 0;
        int reservations = 0;
        int downloads = 0;
        int cancelledDownloads = 0;
        int analyzers = 0;
        int startedAnalyzers = 0;
        int finalizations = 0;
        int cancelledAnalyzers = 0;
        int fedBuffers = 0;
        core::Duration fedAudio {};
    };

    FakeSpeechFramework() = default;
    ~FakeSpeechFramework() override;
    FakeSpeechFramework(const FakeSpeechFramework&) = delete;
    FakeSpeechFramework& operator=(const FakeSpeechFramework&) = delete;

    Script script;
    const Record& record() const;

    bool hasSpeechRecognizer() const override { return script.hasRecognizer; }
    bool isSpeechTranscriberAvailable() const override { return script.speechAvailable; }
    QCoro::Task<std::optional<QString>> supportedLocale(SpeechModuleKind kind, QString locale) override;
    std::shared_ptr<SpeechModule> makeModule(const SpeechModuleConfiguration& configuration) override;
    QCoro::Task<SpeechAssetStatus> assetStatus(std::shared_ptr<SpeechModule> module) override;
    QCoro::Task<core::Expected<void, core::Error>> reserve(QString locale) override;
    QCoro::Task<core::Expected<std::shared_ptr<AssetInstallationRequest>, core::Error>>
    assetInstallationRequest(std::shared_ptr<SpeechModule> module) override;
    QCoro::Task<std::optional<AudioFormat>> bestAvailableAudioFormat(std::shared_ptr<SpeechModule> module,
                                                                     AudioFormat microphone) override;
    std::shared_ptr<SpeechAnalyzer> makeAnalyzer(std::shared_ptr<SpeechModule> module) override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>(this);
};

struct FakeSpeechFramework::Shared {
    explicit Shared(FakeSpeechFramework* owner)
        : owner(owner)
    {
    }
    FakeSpeechFramework* owner; // cleared when the framework goes
    Record record;
    core::CancellationSource going; // cancelled when the framework goes

    // Waits until the framework goes.
    QCoro::Task<void> untilGone();
};

} // namespace parlo::platform
