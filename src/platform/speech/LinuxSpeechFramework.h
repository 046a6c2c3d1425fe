#pragma once

#include "platform/speech/SpeechFramework.h"

namespace parlo::platform {

// Linux has no system speech recogniser. This backend says so: no module supports any
// locale, so preparing the fast recogniser fails with its "not available" text before
// anything is downloaded or a microphone is opened.
class LinuxSpeechFramework final : public SpeechFramework {
public:
    bool hasSpeechRecognizer() const override { return false; }
    bool isSpeechTranscriberAvailable() const override { return false; }
    QCoro::Task<std::optional<QString>> supportedLocale(SpeechModuleKind kind, QString locale) override;
    std::shared_ptr<SpeechModule> makeModule(const SpeechModuleConfiguration& configuration) override;
    QCoro::Task<SpeechAssetStatus> assetStatus(std::shared_ptr<SpeechModule> module) override;
    QCoro::Task<core::Expected<void, core::Error>> reserve(QString locale) override;
    QCoro::Task<core::Expected<std::shared_ptr<AssetInstallationRequest>, core::Error>>
    assetInstallationRequest(std::shared_ptr<SpeechModule> module) override;
    QCoro::Task<std::optional<AudioFormat>> bestAvailableAudioFormat(std::shared_ptr<SpeechModule> module,
                                                                     AudioFormat microphone) override;
    std::shared_ptr<SpeechAnalyzer> makeAnalyzer(std::shared_ptr<SpeechModule> module) override;
};

} // namespace parlo::platform
