/*
 * Serves the first-run guide's launch step: it decides whether the guide is due and builds the
 * factory that makes the guide's view for its window.
 */
#include "app/GuideLaunch.h"

#include "session/AppModel.h"
#include "session/OnboardingStep.h"
#include "ui/onboarding/OnboardingView.h"

namespace parlo::app {

bool prepareGuideAtLaunch(AppModel& model, platform::SettingsStore& defaults, bool hadPriorSettings)
{
    const bool due = shouldPresentGuide(defaults, hadPriorSettings);
    // On the very first launch the model was made before the guide was marked pending.
    if (due)
        model.deferMicrophoneRequest();
    return due;
}

std::function<QWidget*(std::function<void()> close)> guideContent(ui::OnboardingModel& model,
                                                                  platform::DesktopSettings& desktop,
                                                                  platform::DesktopSessionKind session)
{
    // The model and desktop settings are captured by reference and the session by value. Each call
    // makes a new view with no parent, which the caller then takes.
    return [&model, &desktop, session](std::function<void()> close) -> QWidget* {
        return new ui::OnboardingView(model, desktop, session, std::move(close));
    };
}

} // namespace parlo::app
