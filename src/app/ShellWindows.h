#pragma once

#include "app/AppMenus.h"
#include "app/AppWindows.h"
#include "ui/mainwindow/MainViewBinding.h"
#include "ui/shared/WindowNotifications.h"

#include <functional>
#include <memory>

class QWidget;

namespace parlo {
class AppModel;
class AppUpdates;
namespace platform {
class DesktopSettings;
class SettingsStore;
} // namespace platform
} // namespace parlo

namespace parlo::ui {
class AppNavigation;
class MainView;
class WorkspaceView;
} // namespace parlo::ui

namespace parlo::app {

// The shell's windows and menus, assembled over the model: the window notifications,
// the main window with the workspace and the dictation screen, the separate windows,
// and the main menu. The launch sequence plugs it in with two calls (`buildMainMenu`,
// then `createMainWindow`), shows the windows with `windows().showWindow()` and
// `windows().showOnboarding()`, and brings the translation forward (the model's
// translationShowRequested) with `windows().selectPane(AuxiliaryPane::translation)`.
// Main thread only; everything given must outlive it.
class ShellWindows {
public:
    struct Dependencies {
        AppModel& model;
        platform::SettingsStore& defaults;
        ui::AppNavigation& navigation;
        // The update controller, created on first use; nothing when there is none.
        std::function<AppUpdates*()> updates;
        // The quit route that applies the quit rules.
        std::function<void()> quit;
        // Offers the move into the applications folder (only asked while idle).
        std::function<void()> offerMoveToApplications;
        // Opens the maker's support page; empty without one.
        std::function<void()> openSupportPage;
        platform::DesktopSettings* desktopSettings = nullptr;
        // The panes' and the guide's contents; empty ones leave the pane blank.
        std::function<QWidget*()> settingsPane;
        std::function<QWidget*()> translationPane;
        std::function<QWidget*(std::function<void()> close)> onboarding;
        // The About box's version line, with the build number.
        QString versionLabel{};
    };

    explicit ShellWindows(Dependencies dependencies);
    ~ShellWindows();

    // Launch step: the menu bar (installed into the main window once it exists).
    void buildMainMenu();
    // Launch step: the main window hosting the workspace (not shown yet).
    void createMainWindow();

    ui::WindowNotifications& notifications() { return notifications_; }
    AppWindows& windows() { return *windows_; }
    AppMenus* menus() const { return menus_.get(); }
    ui::MainView* mainView() const { return mainView_; }
    ui::WorkspaceView* workspace() const { return workspace_; }

private:
    QWidget* buildWorkspace();

    Dependencies dependencies_;
    ui::WindowNotifications notifications_;
    std::unique_ptr<AppWindows> windows_;
    std::unique_ptr<AppMenus> menus_;
    ui::MainView* mainView_ = nullptr;
    ui::WorkspaceView* workspace_ = nullptr;
};

} // namespace parlo::app
