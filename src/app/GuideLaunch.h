#pragma once

#include "platform/desktop/DesktopSession.h"

#include <QWidget>

#include <functional>

namespace parlo {
class AppModel;
}

namespace parlo::platform {
class DesktopSettings;
class SettingsStore;
}

namespace parlo::ui {
class OnboardingModel;
}

namespace parlo::app {

// The launch step of the first-run guide (LaunchStep::guideDecision): asks the gate
// whether the guide is due and, when it is, leaves the microphone request to the guide.
// `hadPriorSettings` is whether settings of earlier use existed before the model loaded
// them (Services::hadPriorSettings). When it answers true, the first window step shows
// the guide (AppWindows::showOnboarding) once the main window is up.
bool prepareGuideAtLaunch(AppModel& model, platform::SettingsStore& defaults, bool hadPriorSettings);

// The guide window's content (ShellWindows::Dependencies::onboarding): the guide over
// `model`, closing its window with `close`, for a desktop session of kind `session`.
// `model` and `desktop` must outlive the windows.
std::function<QWidget*(std::function<void()> close)> guideContent(ui::OnboardingModel& model,
                                                                  platform::DesktopSettings& desktop,
                                                                  platform::DesktopSessionKind session);

} // namespace parlo::app
