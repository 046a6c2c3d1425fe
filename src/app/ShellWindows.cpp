/*
 * Wires the AppModel and the caller's panes into AppWindows and AppMenus. The constructor supplies
 * a default translation pane, builds the window contents and hooks as closures over the model, and
 * creates AppWindows. The workspace is built only when AppWindows calls its workspace closure.
 * buildMainMenu installs the menus if the main window already exists, and createMainWindow
 * installs them if they were built earlier, so both call orders end with the menu installed.
 */
#include "app/ShellWindows.h"

#include "app/MainWindow.h"
#include "platform/settings/SettingsStore.h"
#include "session/AppModel.h"
#include "session/OnboardingStep.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/mainwindow/MainView.h"
#include "ui/mainwindow/WorkspaceView.h"
#include "ui/translation/AppModelTranslationAdapters.h"
#include "ui/translation/TranslationView.h"
#include "updates/AppUpdates.h"

namespace parlo::app {

ShellWindows::ShellWindows(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    AppModel& model = dependencies_.model;
    // The translation view unless the caller brings its own; its close button and
    // Escape go the way of every close of the translation view.
    if (!dependencies_.translationPane)
        dependencies_.translationPane = [this, &model]() -> QWidget* {
            ui::TranslationView* view = ui::makeTranslationView(model);
            QObject::connect(view, &ui::TranslationView::closeRequested, &notifications_,
                             &ui::WindowNotifications::postCloseTranslation);
            return view;
        };
    AppWindows::Contents contents{
        .workspace = [this] { return buildWorkspace(); },
        .settings = dependencies_.settingsPane,
        .translation = dependencies_.translationPane,
        .onboarding = dependencies_.onboarding,
    };
    AppWindows::Hooks hooks{
        .refreshCapabilities = [&model] { model.refreshCapabilities(); },
        .clearTranslation = [&model] { model.clearTranslation(); },
        .finishOnboarding =
            [&model, &defaults = dependencies_.defaults] {
                markGuideCompleted(defaults);
                model.endMicrophoneRequestDeferral();
            },
        .isIdle = [&model] { return model.phase.get() == VoicePhase::idle; },
        .offerMoveToApplications = dependencies_.offerMoveToApplications,
        .visibleFrame = {},
    };
    // notifications_ is declared before windows_, so it is already constructed when passed here.
    windows_ = std::make_unique<AppWindows>(dependencies_.navigation, notifications_, std::move(contents),
                                            std::move(hooks));
}

ShellWindows::~ShellWindows() = default;

void ShellWindows::buildMainMenu()
{
    // Later calls do nothing, so the menus are built and installed only once.
    if (menus_)
        return;
    AppModel& model = dependencies_.model;
    AppWindows* windows = windows_.get();
    // The getter is copied into the closures; a null getter or a null controller turns update
    // checks into no-ops.
    const std::function<AppUpdates*()> updates = dependencies_.updates;
    menus_ = std::make_unique<AppMenus>(AppMenus::Actions{
        .showMainWindow = [windows] { windows->showRecordingWindow(); },
        .showSettings = [windows] { windows->selectPane(ui::AuxiliaryPane::settings); },
        .showHelp =
            [windows, notifications = &notifications_] {
                windows->selectPane(ui::AuxiliaryPane::settings);
                notifications->postHelp();
            },
        .showTranslation = [windows] { windows->selectPane(ui::AuxiliaryPane::translation); },
        .checkForUpdates =
            [updates] {
                if (AppUpdates* controller = updates ? updates() : nullptr)
                    controller->checkForUpdates();
            },
        .canCheckForUpdates =
            [updates, &model] {
                // Checks are allowed only while the session is idle, combined with whatever
                // mayCheckForUpdates decides from the controller.
                return AppMenus::mayCheckForUpdates(model.phase.get() == VoicePhase::idle,
                                                    updates ? updates() : nullptr);
            },
        .showSupport = dependencies_.openSupportPage,
        .quit = dependencies_.quit,
        .versionLabel = dependencies_.versionLabel,
    });
    if (windows_->mainWindow())
        menus_->install(*windows_->mainWindow());
}

void ShellWindows::createMainWindow()
{
    windows_->createMainWindow();
    if (menus_)
        menus_->install(*windows_->mainWindow());
}

QWidget* ShellWindows::buildWorkspace()
{
    AppModel& model = dependencies_.model;
    // A new view is made on each call and replaces the pointer to any earlier one.
    mainView_ = new ui::MainView;
    ui::MainViewActions actions;
    actions.openSettings = [this] { notifications_.postSettings(); };
    actions.desktopSettings = dependencies_.desktopSettings;
    new ui::MainViewBinding(*mainView_, model, std::move(actions));

    AppWindows* windows = windows_.get();
    workspace_ = new ui::WorkspaceView(
        dependencies_.navigation, mainView_,
        {.settings = dependencies_.settingsPane, .translation = dependencies_.translationPane},
        [windows](ui::AuxiliaryPane pane) { windows->selectPane(pane); }, [windows] { windows->closePane(); });
    // Set once from the current value, then again on every model change, so the workspace follows
    // the history setting.
    workspace_->setKeepsTranslationHistory(model.keepsTranslationHistory.get());
    QObject::connect(&model, &core::ObservableModel::changed, workspace_,
                     [this, &model] { workspace_->setKeepsTranslationHistory(model.keepsTranslationHistory.get()); });
    return workspace_;
}

} // namespace parlo::app
