/*
 * Tests ShellWindows, which builds the main menu and main window from a bundle of session model,
 * defaults, navigation state and callbacks. It routes the auxiliary panes between docking in the
 * workspace and opening in windows of their own. Navigation's pane and presentation values drive
 * what is shown: the settings button or notification flips the pane. A presentation change made
 * inside the settings view moves that view into or out of its own window. Animations are switched
 * off so changes land immediately, and deferred deletes are flushed before checking that an old
 * view is gone.
 */
#include "app/ShellWindows.h"
#include "app/MainWindow.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/mainwindow/AppNavigation.h"
#include "ui/mainwindow/MainView.h"
#include "ui/mainwindow/WorkspaceView.h"
#include "ui/settings/SettingsView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// The constructor builds the session; navigation reads its state from the same defaults, and quits
// counts calls of the quit callback.
struct ShellWindowsTest : test::SessionFixture, ::testing::Test {
    ShellWindowsTest() { build(); }

    ui::AppNavigation navigation{defaults};
    int quits = 0;
};

TEST_F(ShellWindowsTest, LaunchStepsBuildTheMenuAndTheMainWindow)
{
    // Every optional hook is left empty, and only quit is given.
    app::ShellWindows shell({.model = *model,
                             .defaults = defaults,
                             .navigation = navigation,
                             .updates = {},
                             .quit = [this] { ++quits; },
                             .offerMoveToApplications = {},
                             .openSupportPage = {},
                             .desktopSettings = nullptr,
                             .settingsPane = {},
                             .translationPane = {},
                             .onboarding = {}});
    // Builds the menu first and then the window, as at launch; afterwards the window's menu bar is
    // the menu's main menu.
    shell.buildMainMenu();
    shell.createMainWindow();
    app::MainWindow* window = shell.windows().mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("parlo.main"));
    EXPECT_EQ(window->menuBar(), shell.menus()->mainMenu());
    ASSERT_NE(shell.mainView(), nullptr);
    // No update controller: the update item stays disabled.
    shell.menus()->validate();
    EXPECT_FALSE(shell.menus()->updateAction()->isEnabled());

    // The dictation screen's settings button goes through the notification to the panes.
    shell.windows().setAnimationsEnabled(false);
    // With animations off, the click's effect on navigation and on the window is visible right
    // after it returns.
    shell.mainView()->findChild<QPushButton*>(QStringLiteral("settingsButton"))->click();
    EXPECT_EQ(navigation.pane.get(), ui::AuxiliaryPane::settings);
    EXPECT_TRUE(window->isVisible());
    // The narrow test screen docks compact: the pane covers the dictation screen, and the
    // same notification closes it again.
    EXPECT_TRUE(navigation.compactWorkspace.get());
    // While the compact pane covers the dictation view, that view is disabled.
    EXPECT_FALSE(shell.mainView()->isEnabled());
    // Posting the settings notification while the pane is open closes it and re-enables the
    // dictation view.
    shell.notifications().postSettings();
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_TRUE(shell.mainView()->isEnabled());
}

// The settings' own choice of how they open replaces the very screen it is made on:
// the docked pane goes and a window opens, and back. Each way, several times.
TEST_F(ShellWindowsTest, TheSettingsMoveBetweenThePaneAndTheirWindowFromTheirOwnChoice)
{
    app::ShellWindows shell({.model = *model,
                             .defaults = defaults,
                             .navigation = navigation,
                             .updates = {},
                             .quit = [this] { ++quits; },
                             .offerMoveToApplications = {},
                             .openSupportPage = {},
                             .desktopSettings = nullptr,
                             .settingsPane = [this]() -> QWidget* { return new ui::SettingsView(navigation, {}, {}); },
                             .translationPane = {},
                             .onboarding = {}});
    shell.createMainWindow();
    shell.windows().setAnimationsEnabled(false);
    shell.windows().selectPane(ui::AuxiliaryPane::settings);
    // Flushes deferred deletions so that a replaced view is really gone before findChild looks for
    // it.
    const auto settled = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };

    // Three rounds show that the move works repeatedly, each round starting docked.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto* docked = shell.workspace()->findChild<ui::SettingsView*>();
        ASSERT_NE(docked, nullptr);
        ASSERT_EQ(docked->presentationPicker()->currentText(), u"同じ画面の右側"_s);
        // The down key in the picker selects its next entry, the windows presentation.
        QTest::keyClick(docked->presentationPicker(), Qt::Key_Down); // "別ウインドウ"
        EXPECT_EQ(navigation.presentation.get(), ui::AuxiliaryPresentation::windows);
        settled();
        // Once deletions are flushed, the docked view is no longer in the workspace.
        EXPECT_EQ(shell.workspace()->findChild<ui::SettingsView*>(), nullptr);
        app::AuxiliaryWindow* window = shell.windows().settingsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        auto* separate = window->findChild<ui::SettingsView*>();
        ASSERT_NE(separate, nullptr);
        ASSERT_EQ(separate->presentationPicker()->currentText(), u"別ウインドウ"_s);

        QTest::keyClick(separate->presentationPicker(), Qt::Key_Up); // "同じ画面の右側"
        // Going back to docked keeps the settings pane selected.
        EXPECT_EQ(navigation.presentation.get(), ui::AuxiliaryPresentation::docked);
        EXPECT_EQ(navigation.pane.get(), ui::AuxiliaryPane::settings);
        settled();
        // The window hides and no longer holds a settings view, so the next round finds one docked
        // again.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->findChild<ui::SettingsView*>(), nullptr);
    }
}

} // namespace
