#include "app/MainWindow.h"
#include "app/ShellWindows.h"
#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/AppNavigation.h"
#include "ui/MainView.h"

#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace parlo;

namespace {

struct ShellWindowsTest : test::SessionFixture, ::testing::Test {
    ShellWindowsTest() { build(); }

    ui::AppNavigation navigation{defaults};
    int quits = 0;
};

TEST_F(ShellWindowsTest, LaunchStepsBuildTheMenuAndTheMainWindow)
{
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
    shell.mainView()->findChild<QPushButton*>(QStringLiteral("settingsButton"))->click();
    EXPECT_EQ(navigation.pane.get(), ui::AuxiliaryPane::settings);
    EXPECT_TRUE(window->isVisible());
    // The narrow test screen docks compact: the pane covers the dictation screen, and the
    // same notification closes it again.
    EXPECT_TRUE(navigation.compactWorkspace.get());
    EXPECT_FALSE(shell.mainView()->isEnabled());
    shell.notifications().postSettings();
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_TRUE(shell.mainView()->isEnabled());
}

} // namespace
