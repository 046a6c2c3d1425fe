#pragma once

#include "ui/onboarding/OnboardingModel.h"

namespace parlo {
class AppModel;
}

namespace parlo::ui {

// The first-run guide's view of the application model: reads its state, passes its
// requests on, and reports every change of the values the guide shows. Main thread
// only; the model must outlive it.
class AppOnboardingModel final : public OnboardingModel {
    Q_OBJECT

public:
    explicit AppOnboardingModel(AppModel& model, QObject* parent = nullptr);

    OnboardingModelState state() const override;
    QString whisperBuildDirectory(WhisperModelVariant build) const override;
    const MicrophonePermission& microphonePermission() const override;
    bool isAccessibilityTrusted() const override;

    void refreshCapabilities() override;
    void toggleRecording() override;
    void insertSampleText() override;
    void polishTypedText() override;
    void clearTranscript() override;
    void prepareRecognizer() override;

private:
    void followPhase();

    AppModel& model_;
    // Whether the model's text belongs to the current take (or the guide's sample): set
    // when a recording begins, which starts the take with an empty text; cleared when a
    // start begins, which keeps the previous or typed text if it then fails.
    bool textIsCurrent_ = false;
    VoicePhase lastPhase_ = VoicePhase::idle;
};

} // namespace parlo::ui
