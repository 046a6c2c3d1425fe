#include "app/AppDelegate.h"
#include "app/AppIcon.h"
#include "app/ApplicationsFolderLaunch.h"
#include "app/GuideLaunch.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/Services.h"
#include "app/ShellWindows.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "core/MainThread.h"
#include "platform/ColorSchemeProbeFactory.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopSettingsFactory.h"
#include "platform/RunningApplicationsFactory.h"
#include "platform/UpdateFrameworkFactory.h"
#include "ui/AppModelPanels.h"
#include "ui/AppModelTranslation.h"
#include "ui/AppModelVocabulary.h"
#include "ui/AppNavigation.h"
#include "ui/AppOnboardingModel.h"
#include "ui/InterfaceFont.h"
#include "ui/ParloStyle.h"
#include "ui/QtFileDialogs.h"
#include "ui/SettingsHost.h"
#include "ui/SettingsView.h"
#include "ui/TranslationSettingsSection.h"
#include "updates/AppBundle.h"
#include "updates/AppBundleIdentity.h"
#include "updates/AppUpdates.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/BundleFileManager.h"
#include "updates/DialogMovePresenter.h"
#include "updates/SupportPage.h"

#include <QApplication>
#include <QTimer>

using namespace parlo;

namespace {

// Builds the application, runs its event loop and takes it down again.
int run()
{
    // Built before the shell and destroyed after it: views only ever see live services.
    app::Services services;
    AppModel& model = services.model();
    const auto shortcuts = platform::makeGlobalShortcuts();
    const auto keyMonitor = platform::makeKeyMonitor();
    const auto colorScheme = platform::makeColorSchemeProbe();
    const auto updateFramework = platform::makeUpdateFramework();
    const auto desktopSettings = platform::makeDesktopSettings();
    AppUpdates updates(AppBundle::runningInfo(), *updateFramework,
                       [&model] { return model.phase.get() != VoicePhase::idle; });
    app::SingleInstance singleInstance;
    ui::AppNavigation navigation(services.settings());
    ui::QtFileDialogs fileDialogs;
    ui::AppOnboardingModel onboarding(model);

    app::AppDelegate delegate({model, *shortcuts, *keyMonitor, *colorScheme, &singleInstance, &updates});

    // Where this copy lies is taken once: the offer, the settings warning and the
    // hand-off all judge the same location.
    const auto runningApplications = platform::makeRunningApplications();
    DialogMovePresenter movePresenter;
    ApplicationsFolderMover mover({services.settings(), movePresenter, std::make_shared<BundleFileManager>(),
                                   *runningApplications, ApplicationsFolderMover::launchDetached,
                                   ApplicationsFolderMover::pointUsersMenuEntry},
                                  ApplicationsFolderPolicy::Location::current(ApplicationsFolderPolicy::Places::standard()),
                                  {});

    const AppBundleIdentity runningIdentity = AppBundleIdentity::fromInfoDictionary(AppBundle::runningInfo());
    const QString versionLabel = AppUpdates::versionLabel(runningIdentity);
    const std::optional<QUrl> supportPage = parlo::supportPage(AppBundle::runningInfo());

    // The windows and menus, plugged into the launch (see AppDelegate).
    std::unique_ptr<app::ShellWindows> shell;
    const auto settingsPane = [&]() -> QWidget* {
        ui::SettingsHost host{.model = model, .updates = updates, .navigation = navigation};
        host.desktop.settings = desktopSettings.get();
        if (supportPage)
            host.desktop.openSupportPage = [&model, page = *supportPage] { model.openSupportPage(page); };
        host.shortVersion = runningIdentity.version;
        host.versionLabel = versionLabel;
        host.locationWarning = ApplicationsFolderPolicy::locationWarning(mover.location());
        host.functionKeyUnavailable = shortcuts->modifierMonitorUnavailableReason();
        host.vocabularyEditor = [&] {
            return ui::makeVocabularyEditorPage(model, fileDialogs, ui::addDictionaryEntryAction(model));
        };
        host.translationModelSection = [&]() -> QWidget* { return ui::makeTranslationSettingsSection(model); };
        host.notifications = &shell->notifications();
        return ui::makeSettingsView(host);
    };
    shell = std::make_unique<app::ShellWindows>(app::ShellWindows::Dependencies{
        .model = model,
        .defaults = services.settings(),
        .navigation = navigation,
        .updates = [&updates] { return &updates; },
        .quit = [&delegate] { delegate.requestQuit(); },
        .offerMoveToApplications = [&mover] { mover.offerFromSettings(); },
        .openSupportPage = supportPage ? std::function<void()>([&model, page = *supportPage] { model.openSupportPage(page); })
                                       : std::function<void()>(),
        .desktopSettings = desktopSettings.get(),
        .settingsPane = settingsPane,
        .translationPane = {},
        .onboarding = app::guideContent(onboarding, *desktopSettings),
        .versionLabel = versionLabel,
    });

    delegate.showWindow = [&shell] { shell->windows().showWindow(); };
    delegate.showTranslation = [&shell] { shell->windows().selectPane(ui::AuxiliaryPane::translation); };
    delegate.setLaunchStep(app::LaunchStep::mainMenu, [&shell] {
        shell->buildMainMenu();
        return app::LaunchFlow::next;
    });
    delegate.setLaunchStep(app::LaunchStep::mainWindow, [&shell] {
        shell->createMainWindow();
        return app::LaunchFlow::next;
    });
    bool guideDue = false;
    delegate.setLaunchStep(app::LaunchStep::guideDecision, [&] {
        guideDue = app::prepareGuideAtLaunch(model, services.settings(), services.hadPriorSettings());
        return app::LaunchFlow::next;
    });
    app::plugMoveIntoLaunch(delegate, mover, QCoreApplication::arguments(), [&] {
        shell->windows().showWindow();
        if (guideDue)
            shell->windows().showOnboarding();
    });

    // Launching runs inside the event loop, so that a quit asked for while launching
    // (another Parlo runs, or the moved copy was started) ends the loop.
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.launch(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlo"));
    QApplication::setOrganizationName(QStringLiteral("Parlo"));
    // Ties the windows to the desktop entry "parlo.desktop" (name and icon in the shell).
    QApplication::setDesktopFileName(QStringLiteral("parlo"));
    QApplication::setWindowIcon(app::appIcon());
    // Proportional faces for Latin and Japanese text, the design system's controls, and
    // Qt's own dialogs in Japanese like the rest of the program.
    QApplication::setFont(ui::interfaceFont(QApplication::font()));
    QApplication::setStyle(new ui::ParloStyle);
    app::installQtTranslations(application);
    // Signals ask to quit like the menu does: the quit rule decides.
    app::quitOnTerminationSignals();

    const int code = run();
    // Work cancelled as the objects went away still has its resumption queued: let it end,
    // so that nothing is left half-done in memory.
    core::drainMainThreadWork();
    return code;
}
