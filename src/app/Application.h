#pragma once

#include "app/RecognitionSources.h"
#include "app/Successor.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/system/AppPaths.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace parlo {
class AppUpdates;
class ApplicationsFolderMover;
class MovePresenter;
namespace platform {
class ColorSchemeProbe;
class DesktopSettings;
class GlobalShortcuts;
class KeyMonitor;
class LanguageModel;
class RunningApplications;
class UpdateFramework;
} // namespace platform
namespace ui {
class AppNavigation;
class AppOnboardingModel;
class QtFileDialogs;
} // namespace ui
} // namespace parlo

namespace parlo::app {

class AppDelegate;
class Services;
class ShellWindows;
class SingleInstance;
class TerminationSignals;

// The whole application: builds the object graph over the given platform layers, owns
// it, and takes it down in the reverse order (the shell before the services it shows).
// While it lives, SIGTERM, SIGINT and SIGHUP end the run (AppDelegate::terminate).
// Main thread only; needs the application object. Work the graph cancelled on the way
// down still has its resumption queued: the caller drains it after destroying this.
class Application {
public:
    // The layers the graph is built over; `system()` gives this machine's.
    struct Backends {
        platform::AppPaths paths;
        // Null: the system's language model.
        std::shared_ptr<platform::LanguageModel> languageModel;
        std::unique_ptr<platform::GlobalShortcuts> shortcuts;
        std::unique_ptr<platform::KeyMonitor> keyMonitor;
        std::unique_ptr<platform::ColorSchemeProbe> colorScheme;
        std::unique_ptr<platform::UpdateFramework> updateFramework;
        std::unique_ptr<platform::DesktopSettings> desktopSettings;
        // What the guide and the settings say the recording key and the paste reach.
        platform::DesktopSessionKind desktopSession = platform::DesktopSessionKind::x11;
        std::unique_ptr<platform::RunningApplications> runningApplications;
        std::unique_ptr<MovePresenter> movePresenter;
        // Null: this copy runs without checking for another one.
        std::unique_ptr<SingleInstance> singleInstance;
        // The command line (the move's hand-off reads it).
        QStringList arguments;
        // None: the recognisers run on this machine's memory and the published models.
        RecognitionSources recognition = {};

        static Backends system();
    };

    // Over this machine's layers.
    Application();
    explicit Application(Backends backends);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the launch as soon as the event loop runs, so that a quit asked for while
    // launching (another Parlo runs, or the moved copy was started) ends the loop.
    void launchWhenRunning();

    Services& services() { return *services_; }
    AppDelegate& delegate() { return *delegate_; }
    ShellWindows& shell() { return *shell_; }

    // The moved copy to run in place of this process once the run has ended (see
    // Successor); nothing unless a move asked for it. Taken once.
    std::optional<Successor> takeSuccessor() { return std::exchange(successor_, std::nullopt); }

private:
    void buildShell();
    void plugLaunchSteps();

    // Built before the shell and destroyed after it: views only ever see live services.
    std::unique_ptr<Services> services_;
    Backends backends_;
    std::unique_ptr<AppUpdates> updates_;
    std::unique_ptr<ui::AppNavigation> navigation_;
    std::unique_ptr<ui::QtFileDialogs> fileDialogs_;
    std::unique_ptr<ui::AppOnboardingModel> onboarding_;
    std::unique_ptr<AppDelegate> delegate_;
    // Where this copy lies is taken once: the offer, the settings warning and the
    // hand-off all judge the same location.
    std::unique_ptr<ApplicationsFolderMover> mover_;
    std::unique_ptr<ShellWindows> shell_;
    // The running copy's identity, read once.
    std::optional<QString> shortVersion_;
    QString versionLabel_;
    bool guideDue_ = false;
    std::optional<Successor> successor_;
    // Termination signals end the run through the delegate for as long as it lives.
    std::unique_ptr<TerminationSignals> terminationSignals_;
};

} // namespace parlo::app
