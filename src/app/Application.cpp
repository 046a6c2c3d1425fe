/*
 * Assembles the application from its backends: services and model, updates, navigation, file
 * dialogs, onboarding model, launch delegate, the applications-folder mover, and the shell of
 * windows and menus. The constructor's order matters: the updates, navigation and mover exist
 * before buildShell, whose builders dereference them, and the shell exists before plugLaunchSteps
 * registers steps that call it. The delegate drives launch through those steps, and its final step
 * shows the main window and, when due, the guide. launchWhenRunning defers the launch until the
 * event loop runs.
 */
#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/ApplicationsFolderLaunch.h"
#include "app/GuideLaunch.h"
#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "platform/desktop/ColorSchemeProbeFactory.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopSettingsFactory.h"
#include "platform/desktop/RunningApplicationsFactory.h"
#include "platform/languagemodel/LanguageModelFactory.h"
#include "platform/updates/UpdateFrameworkFactory.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/onboarding/AppOnboardingModel.h"
#include "ui/panels/AppModelPanels.h"
#include "ui/settings/SettingsHost.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/TranslationSettingsSection.h"
#include "ui/shared/QtFileDialogs.h"
#include "ui/translation/AppModelTranslationAdapters.h"
#include "ui/vocabulary/AppModelVocabularyAdapter.h"
#include "updates/AppBundle.h"
#include "updates/AppBundleIdentity.h"
#include "updates/AppUpdates.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/BundleFileManager.h"
#include "updates/DialogMovePresenter.h"
#include "updates/SupportPage.h"

#include <QCoreApplication>
#include <QTimer>

namespace parlo::app {

// The platform's own backends. The other constructor accepts any set, and recognition is left at
// its default here.
Application::Backends Application::Backends::system()
{
    return {
        .paths = platform::AppPaths::standard(),
        .languageModel = platform::makeLanguageModel(),
        .shortcuts = platform::makeGlobalShortcuts(),
        .keyMonitor = platform::makeKeyMonitor(),
        .colorScheme = platform::makeColorSchemeProbe(),
        .updateFramework = platform::makeUpdateFramework(),
        .desktopSettings = platform::makeDesktopSettings(),
        .desktopSession = platform::desktopSessionKind(),
        .runningApplications = platform::makeRunningApplications(),
        .movePresenter = std::make_unique<DialogMovePresenter>(),
        .singleInstance = std::make_unique<SingleInstance>(),
        .arguments = QCoreApplication::arguments(),
    };
}

Application::Application()
    : Application(Backends::system())
{
}

// A null language model in the given backends is replaced by a fresh one before the services are
// built.
Application::Application(Backends backends)
    : services_(std::make_unique<Services>(
        backends.paths, backends.languageModel ? backends.languageModel : platform::makeLanguageModel(),
        backends.recognition))
    , backends_(std::move(backends))
{
    AppModel& model = services_->model();
    // The updater counts the app as busy whenever the model's phase is not idle. It holds a
    // reference to the model, which belongs to services_.
    updates_ = std::make_unique<AppUpdates>(AppBundle::runningInfo(), *backends_.updateFramework,
                                            [&model] { return model.phase.get() != VoicePhase::idle; });
    navigation_ = std::make_unique<ui::AppNavigation>(services_->settings());
    fileDialogs_ = std::make_unique<ui::QtFileDialogs>();
    onboarding_ = std::make_unique<ui::AppOnboardingModel>(model);
    // References point into backends_, the members that keep the backends after the move, so the
    // delegate relies on them for its whole life.
    delegate_ =
        std::make_unique<AppDelegate>(AppDelegate::Dependencies{.model = model,
                                                                .shortcuts = *backends_.shortcuts,
                                                                .keyMonitor = *backends_.keyMonitor,
                                                                .colorScheme = *backends_.colorScheme,
                                                                .singleInstance = backends_.singleInstance.get(),
                                                                .updates = updates_.get(),
                                                                .exit = {}});
    mover_ = std::make_unique<ApplicationsFolderMover>(
        ApplicationsFolderMover::Services{services_->settings(), *backends_.movePresenter,
                                          std::make_shared<BundleFileManager>(), *backends_.runningApplications,
                                          // The moved copy runs in this process once it has quit.
                                          [this](const QString& program, const QStringList& arguments)
                                              -> core::Expected<void, QString> {
                                              // The moved copy is not started here. It is recorded
                                              // in successor_, and a failure to describe it is
                                              // returned as the move's error.
                                              auto successor = Successor::of(program, arguments);
                                              if (!successor)
                                                  return core::unexpected(successor.error());
                                              successor_ = std::move(*successor);
                                              return {};
                                          },
                                          ApplicationsFolderMover::pointUsersMenuEntry},
        ApplicationsFolderPolicy::Location::current(ApplicationsFolderPolicy::Places::standard()),
        std::function<void()>{});
    // Both version strings are read once here and reused by the settings pane and the menus.
    const AppBundleIdentity runningIdentity = AppBundleIdentity::fromInfoDictionary(AppBundle::runningInfo());
    shortVersion_ = runningIdentity.version;
    versionLabel_ = AppUpdates::versionLabel(runningIdentity);
    // buildShell needs updates_, navigation_ and mover_; plugLaunchSteps needs shell_.
    buildShell();
    plugLaunchSteps();
    // A termination signal ends the app through the delegate's terminate, not by exiting directly.
    terminationSignals_ = std::make_unique<TerminationSignals>([this] { delegate_->terminate(); });
}

Application::~Application() = default;

// The windows and menus, plugged into the launch (see AppDelegate).
void Application::buildShell()
{
    AppModel& model = services_->model();
    // Absent page: the settings host gets no support action and the shell's openSupportPage is
    // empty.
    const std::optional<QUrl> supportPage = parlo::supportPage(AppBundle::runningInfo());
    // A builder, run anew on each call, so the location warning and the shortcut-availability
    // reason are read fresh every time. It captures this, so it must not run after the Application
    // is gone.
    const auto settingsPane = [this, supportPage]() -> QWidget* {
        AppModel& model = services_->model();
        ui::SettingsHost host{.model = model, .updates = *updates_, .navigation = *navigation_};
        host.desktop.settings = backends_.desktopSettings.get();
        if (supportPage)
            host.desktop.openSupportPage = [&model, page = *supportPage] { model.openSupportPage(page); };
        host.shortVersion = shortVersion_;
        host.versionLabel = versionLabel_;
        host.locationWarning = ApplicationsFolderPolicy::locationWarning(mover_->location());
        host.functionKeyUnavailable = backends_.shortcuts->modifierMonitorUnavailableReason();
        host.desktopSession = backends_.desktopSession;
        host.vocabularyEditor = [this] {
            AppModel& model = services_->model();
            return ui::makeVocabularyEditorPage(model, *fileDialogs_, ui::addDictionaryEntryAction(model));
        };
        host.translationModelSection = [this]() -> QWidget* {
            return ui::makeTranslationSettingsSection(services_->model());
        };
        // shell_ is read only when the builder runs, after the shell below exists.
        host.notifications = &shell_->notifications();
        return ui::makeSettingsView(host);
    };
    shell_ = std::make_unique<ShellWindows>(ShellWindows::Dependencies{
        .model = model,
        .defaults = services_->settings(),
        .navigation = *navigation_,
        .updates = [this] { return updates_.get(); },
        .quit = [this] { delegate_->requestQuit(); },
        .offerMoveToApplications = [this] { mover_->offerFromSettings(); },
        .openSupportPage = supportPage
            ? std::function<void()>([&model, page = *supportPage] { model.openSupportPage(page); })
            : std::function<void()>(),
        .desktopSettings = backends_.desktopSettings.get(),
        .settingsPane = settingsPane,
        .translationPane = {},
        .onboarding = guideContent(*onboarding_, *backends_.desktopSettings, backends_.desktopSession),
        .versionLabel = versionLabel_,
    });
}

void Application::plugLaunchSteps()
{
    AppDelegate& delegate = *delegate_;
    // The delegate's window and translation actions go through the shell's windows, so they need
    // createMainWindow to have run.
    delegate.showWindow = [this] { shell_->windows().showWindow(); };
    delegate.showTranslation = [this] { shell_->windows().selectPane(ui::AuxiliaryPane::translation); };
    delegate.setLaunchStep(LaunchStep::mainMenu, [this] {
        shell_->buildMainMenu();
        return LaunchFlow::next;
    });
    delegate.setLaunchStep(LaunchStep::mainWindow, [this] {
        shell_->createMainWindow();
        return LaunchFlow::next;
    });
    delegate.setLaunchStep(LaunchStep::guideDecision, [this] {
        // The guide decision is stored for the final step of the move, which runs later in the
        // launch.
        guideDue_ = prepareGuideAtLaunch(services_->model(), services_->settings(), services_->hadPriorSettings());
        return LaunchFlow::next;
    });
    // Final action after the move handling: show the main window, then the guide when the decision
    // step found it due.
    plugMoveIntoLaunch(delegate, *mover_, backends_.arguments, [this] {
        shell_->windows().showWindow();
        if (guideDue_)
            shell_->windows().showOnboarding();
    });
}

void Application::launchWhenRunning()
{
    // A zero timeout runs the launch once control reaches the event loop. Using the delegate as
    // context drops the call if the delegate is destroyed first.
    QTimer::singleShot(0, delegate_.get(), [this] { delegate_->launch(); });
}

} // namespace parlo::app
