#include "ui/onboarding/AppOnboardingModel.h"

#include "session/AppModel.h"

namespace parlo::ui {

AppOnboardingModel::AppOnboardingModel(AppModel& model, QObject* parent)
    : OnboardingModel(parent)
    , model_(model)
{
    // The guide shows the session, its result, the permissions and the shortcut.
    for (auto signal : {&AppModel::sessionChanged, &AppModel::resultChanged, &AppModel::capabilitiesChanged,
                        &AppModel::settingsChanged})
        connect(&model, signal, this, &OnboardingModel::changed);
}

OnboardingModelState AppOnboardingModel::state() const
{
    return {
        .phase = model_.phase.get(),
        .recognitionModel = model_.recognitionModel.get(),
        .whisperBuild = model_.whisperBuild.get(),
        .microphone = model_.microphone.get(),
        .accessibility = model_.accessibility.get(),
        .ready = model_.ready.get(),
        .transcript = model_.transcript.get(),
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
    model_.insertSampleText();
}

void AppOnboardingModel::polishTypedText()
{
    model_.polishTypedText();
}

void AppOnboardingModel::clearTranscript()
{
    model_.clearResult();
}

void AppOnboardingModel::prepareRecognizer()
{
    model_.prepareRecognizer();
}

} // namespace parlo::ui
