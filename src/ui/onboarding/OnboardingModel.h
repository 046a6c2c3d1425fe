#pragma once

#include "audio/MicrophonePermission.h"
#include "core/Observable.h"
#include "polishing/PolishStyle.h"
#include "recognition/SpeechRecognitionModel.h"
#include "recognition/WhisperModelVariant.h"
#include "session/VoicePhase.h"

#include <QString>

namespace parlo::ui {

// The model values the first-run guide shows, read afresh at every refresh.
struct OnboardingModelState {
    VoicePhase phase = VoicePhase::idle;
    SpeechRecognitionModel recognitionModel = SpeechRecognitionModel::apple;
    WhisperModelVariant whisperBuild = WhisperModelVariant::largeV3;
    bool microphone = false; // access is authorised
    bool accessibility = false; // the accessibility trust, as last refreshed
    bool ready = false; // the selected recogniser is prepared
    QString transcript; // the text of the current take (or the guide's sample); else empty
    bool holdsOtherText = false; // the text box holds text that is not shown here
    QString status;
    PolishStyle style = PolishStyle::clean;
    QString shortcutLabel; // the dictation shortcut's label
    QString recordingModeHint;

    bool operator==(const OnboardingModelState&) const = default;
};

// What the first-run guide reads of the application model and asks of it. The
// application model's side implements it and emits `changed` whenever a value of
// `state` may have changed. Main thread only.
class OnboardingModel : public core::ObservableModel {
    Q_OBJECT

public:
    using ObservableModel::ObservableModel;

    virtual OnboardingModelState state() const = 0;
    // The model folder of a Whisper build.
    virtual QString whisperBuildDirectory(WhisperModelVariant build) const = 0;
    // The microphone authorisation and its request.
    virtual const MicrophonePermission& microphonePermission() const = 0;
    // The accessibility trust, asked of the system now (not the model's last reading).
    virtual bool isAccessibilityTrusted() const = 0;

    // Re-reads the permissions and the language model into the state.
    virtual void refreshCapabilities() = 0;
    // Starts or ends a dictation as the guide's button does (not from the hot key).
    virtual void toggleRecording() = 0;
    virtual void insertSampleText() = 0;
    virtual void polishTypedText() = 0;
    virtual void clearTranscript() = 0;
    virtual void prepareRecognizer() = 0;
};

} // namespace parlo::ui
