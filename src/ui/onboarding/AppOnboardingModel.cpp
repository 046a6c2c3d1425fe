/*
 * Adapts the application model to the first-run guide's interface. Reads go straight to the
 * model's observables, and requests go straight to its methods. Four model signals are forwarded
 * as `changed`. Its own state is only the last phase and whether the model's text belongs to the
 * current take. This flag decides whether `state` shows the transcript or reports that other text
 * is being held.
 */
#include "ui/onboarding/AppOnboardingModel.h"

#include "session/AppModel.h"

namespace parlo::ui {

AppOnboardingModel::AppOnboardingModel(AppModel& model, QObject* parent)
    : OnboardingModel(parent)
    , model_(model)
{
    // Before `changed`: the state read on it already knows the phase.
    connect(&model, &AppModel::sessionChanged, this, &AppOnboardingModel::followPhase);
    // The guide shows the session, its result, the permissions and the shortcut.
    for (auto signal : {&AppModel::sessionChanged, &AppModel::resultChanged, &AppModel::capabilitiesChanged,
                        &AppModel::settingsChanged})
        connect(&model, signal, this, &OnboardingModel::changed);
}

void AppOnboardingModel::followPhase()
{
    const VoicePhase phase = model_.phase.get();
    // A repeated `sessionChanged` with the same phase leaves the flag alone, so only entering a
    // phase changes it.
    if (phase == lastPhase_)
        return;
    lastPhase_ = phase;
    // Other phases, such as idle after a take, keep the flag as it was.
    if (phase == VoicePhase::preparing)
        textIsCurrent_ = false;
    else if (phase == VoicePhase::recording)
        textIsCurrent_ = true;
}

OnboardingModelState AppOnboardingModel::state() const
{
    // For example, with earlier text "abc" and a start in preparing, the transcript is empty and
    // `holdsOtherText` is true. Once recording begins, the take's text is shown.
    const QString& text = model_.transcript.get();
    return {
        .phase = model_.phase.get(),
        .recognitionModel = model_.recognitionModel.get(),
        .whisperBuild = model_.whisperBuild.get(),
        .microphone = model_.microphone.get(),
        .accessibility = model_.accessibility.get(),
        .ready = model_.ready.get(),
        .transcript = textIsCurrent_ ? text : QString(),
        .holdsOtherText = !textIsCurrent_ && !text.isEmpty(),
        .status = model_.status.get(),
        .style = model_.style.get(),
        .shortcutLabel = model_.shortcutLabel(),
        .recordingModeHint = model_.recordingModeHint(),
    };
}

QString AppOnboardingModel::whisperBuildDirectory(WhisperModelVariant build) const
{
    return model_.desktop.whisperBuildDirectory(build);
}

const MicrophonePermission& AppOnboardingModel::microphonePermission() const
{
    return model_.microphonePermission();
}

bool AppOnboardingModel::isAccessibilityTrusted() const
{
    return model_.desktop.isAccessibilityTrusted();
}

void AppOnboardingModel::refreshCapabilities()
{
    model_.refreshCapabilities();
}

void AppOnboardingModel::toggleRecording()
{
    model_.toggleRecording(false);
}

void AppOnboardingModel::insertSampleText()
{
    // The flag is claimed only for an idle, empty text box, and before the call, so a refresh
    // caused by the insertion already shows the sample.
    if (model_.phase.get() == VoicePhase::idle && model_.transcript.get().isEmpty())
        textIsCurrent_ = true;
    model_.insertSampleText();
}

void AppOnboardingModel::polishTypedText()
{
    model_.polishTypedText();
}

void AppOnboardingModel::clearTranscript()
{
    // Clearing the guide's transcript clears the model's whole result.
    model_.clearResult();
}

void AppOnboardingModel::prepareRecognizer()
{
    model_.prepareRecognizer();
}

} // namespace parlo::ui
