/*
 * Checks AppWindows, which shows the main window and puts the settings, translation and onboarding
 * panes either docked beside the main content or in windows of their own. It also checks the free
 * frame helpers fittedFrame and besideFrame. The fixture builds AppWindows over an in-memory
 * settings store, an AppNavigation and a WindowNotifications. It passes in page factories plus
 * callbacks that count their calls, and a visible-frame callback that returns a rectangle each
 * test can change to stand for another screen. Tests read navigation's pane and presentation
 * properties to see the state, and a signal spy counts settingsClosed notifications.
 */
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "support/QtPrinters.h"
#include "ui/shared/WindowNotifications.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::app;
using ui::AuxiliaryPane;
using ui::AuxiliaryPresentation;

namespace {

TEST(AppWindowsFrames, SavedFrameIsFittedIntoTheVisibleFrame)
{
    // x 1300 with width 720 runs past the right edge at 1280, so it moves to 1280 − 720 = 560. A
    // height of 800 is more than 695, so it shrinks to 695 and moves to the top at y 25.
    const QRect visible(0, 25, 1280, 695);
    EXPECT_EQ(fittedFrame({100, 50, 720, 600}, visible), QRect(100, 50, 720, 600)); // already inside
    EXPECT_EQ(fittedFrame({1300, 50, 720, 600}, visible), QRect(560, 50, 720, 600)); // moved left
    EXPECT_EQ(fittedFrame({-40, 0, 720, 800}, visible), QRect(0, 25, 720, 695)); // shrunk and moved in
    EXPECT_EQ(fittedFrame({0, 0, 2000, 900}, visible), visible);
}

TEST(AppWindowsFrames, NewWindowsOpenBesideTheMainWindow)
{
    // The size of the window to be placed; each case gives the main frame and the screen.
    const QSize settings(700, 740);
    // A 12 px gap sits between the windows: 100 + 720 + 12 = 832 on the right, 1100 − 12 − 700 =
    // 388 on the left. When it fits on neither side, the roomier side wins and the window is
    // pushed to the screen edge. For main 100..820 on 1440 the right has 620, so x = 1440 − 700 =
    // 740. For 620..1340 the left has 620, so x = 0. For 360..1080 there is 360 on each side, and
    // the tie goes right.
    struct Case {
        QRect main;
        QRect visible;
        QPoint expected;
    } cases[] = {
        {{100, 50, 720, 800}, {0, 0, 1920, 1080}, {832, 50}}, // room on the right
        {{1100, 50, 720, 800}, {0, 0, 1920, 1080}, {388, 50}}, // room on the left only
        {{0, 25, 720, 800}, {0, 25, 1920, 1055}, {732, 25}},
        // Too narrow: on the roomier side, moved in so it covers as little as it can.
        {{100, 50, 720, 800}, {0, 0, 1440, 900}, {740, 50}},
        {{620, 50, 720, 800}, {0, 0, 1440, 900}, {0, 50}},
        {{360, 50, 720, 800}, {0, 0, 1440, 900}, {740, 50}}, // a tie goes right
        {{100, 300, 720, 800}, {0, 0, 1920, 900}, {832, 160}}, // kept on the screen
        {{100, 0, 720, 400}, {0, 0, 1920, 600}, {832, 0}}, // taller than the screen: top stays visible
    };
    // Vertically, y is clamped so the bottom fits: 300 + 740 runs past 900, which gives 900 − 740
    // = 160. When the window is taller than the screen, y stays at the top, 0.
    for (const Case& c : cases)
        EXPECT_EQ(besideFrame(c.main, settings, c.visible), c.expected) << c.main.x() << "," << c.visible.width();
}

struct AppWindowsTest : ::testing::Test {
    AppWindowsTest()
    {
        // With animations off, geometry and visibility settle at once and can be checked straight
        // after each call.
        windows.setAnimationsEnabled(false);
        windows.createMainWindow();
        // The test frame that the docking tests expect to get back once the pane closes.
        window()->setGeometry(100, 50, 720, 800);
    }

    MainWindow* window() const { return windows.mainWindow(); }
    int settingsClosedCount() const { return int(settingsClosed.count()); }

    platform::InMemorySettingsStore defaults;
    ui::AppNavigation navigation{defaults};
    ui::WindowNotifications notifications;
    // Counts every settingsClosed notification posted by AppWindows.
    QSignalSpy settingsClosed{&notifications, &ui::WindowNotifications::settingsClosed};
    // The visibleFrame callback returns this rectangle for any widget, so a test can change the
    // screen by assigning to it.
    QRect visible{0, 0, 1440, 900};
    int refreshes = 0;
    int translationClears = 0;
    int guidesFinished = 0;
    int moveOffers = 0;
    bool idle = true;
    // Holds the close function that AppWindows hands the onboarding factory, so a test can end the
    // guide the way its page would.
    std::function<void()> closeGuide;

    AppWindows windows{navigation, notifications,
                       {.workspace = [] { return new QWidget; },
                        .settings =
                            [] {
                                auto* page = new QWidget;
                                // The object name marks this page as the settings page.
                                page->setObjectName(QStringLiteral("settingsPage"));
                                return page;
                            },
                        .translation = [] { return new QWidget; },
                        .onboarding =
                            [this](std::function<void()> close) {
                                closeGuide = std::move(close);
                                return new QWidget;
                            }},
                       {.refreshCapabilities = [this] { ++refreshes; },
                        .clearTranslation = [this] { ++translationClears; },
                        .finishOnboarding = [this] { ++guidesFinished; },
                        .isIdle = [this] { return idle; },
                        .offerMoveToApplications = [this] { ++moveOffers; },
                        .visibleFrame = [this](QWidget*) -> std::optional<QRect> { return visible; }}};
};

TEST_F(AppWindowsTest, DockingWidensTheWindowAndClosingRestoresIt)
{
    windows.selectPane(AuxiliaryPane::settings);
    // The frame before docking is remembered so that closing the pane can restore it.
    EXPECT_EQ(windows.undockedFrame(), QRect(100, 50, 720, 800));
    EXPECT_EQ(navigation.mainColumnWidth.get(), 720);
    EXPECT_FALSE(navigation.compactWorkspace.get());
    // Docking adds 599 px, so the width goes from 720 to 1319, and the minimum width goes from 660
    // to 660 + 599 = 1259.
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 1319, 800));
    EXPECT_EQ(window()->minimumSize(), QSize(1259, 680));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(settingsClosedCount(), 0);

    // Switching to translation keeps the widened frame and tells the settings it went.
    windows.selectPane(AuxiliaryPane::translation);
    EXPECT_EQ(settingsClosedCount(), 1);
    // Replacing the docked pane keeps the widened frame.
    EXPECT_EQ(window()->geometry().width(), 1319);

    windows.closePane();
    // Closing the pane posts settingsClosed again even though translation was showing, and clears
    // the translation once.
    EXPECT_EQ(settingsClosedCount(), 2);
    EXPECT_EQ(translationClears, 1);
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    // Back to the frame that was saved and the undocked minimum size.
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 720, 800));
    EXPECT_EQ(window()->minimumSize(), QSize(660, 680));
    EXPECT_FALSE(windows.undockedFrame());
}

TEST_F(AppWindowsTest, NarrowScreenDocksCompact)
{
    // At 1200 px wide the 1319 px layout does not fit, so the pane docks in the compact layout and
    // the frame stays as it was.
    visible = QRect(0, 0, 1200, 900);
    windows.selectPane(AuxiliaryPane::settings);
    EXPECT_TRUE(navigation.compactWorkspace.get());
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 720, 800));
    EXPECT_EQ(window()->minimumSize(), QSize(660, 680));

    // The recording view is covered: showing it closes the pane.
    windows.showRecordingWindow();
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_FALSE(navigation.compactWorkspace.get());
    EXPECT_EQ(settingsClosedCount(), 1);

    // In the wide layout the pane stays open.
    visible = QRect(0, 0, 1440, 900);
    // At 1440 px the widened layout fits again, so the recording view is not covered.
    windows.selectPane(AuxiliaryPane::settings);
    windows.showRecordingWindow();
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);
}

TEST_F(AppWindowsTest, SeparateWindowsAndTheirContents)
{
    // With the windows presentation, each pane gets an AuxiliaryWindow of its own and the main
    // frame is never widened.
    navigation.presentation.set(AuxiliaryPresentation::windows);
    windows.selectPane(AuxiliaryPane::settings);
    AuxiliaryWindow* settings = windows.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Parlo — 設定"));
    EXPECT_EQ(settings->minimumSize(), QSize(640, 600));
    EXPECT_TRUE(settings->isVisible());
    EXPECT_NE(settings->content(), nullptr);
    // Opening the settings asks refreshCapabilities once.
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(windows.undockedFrame());
    // Hidden main window: the new window is centred.
    EXPECT_LE((settings->geometry().center() - visible.center()).manhattanLength(), 4);

    windows.selectPane(AuxiliaryPane::translation);
    ASSERT_NE(windows.translationWindow(), nullptr);
    EXPECT_EQ(windows.translationWindow()->windowTitle(), QStringLiteral("Parlo — 翻訳"));

    // Closing settings leaves translation as the pane and drops the settings' content.
    settings->close();
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::translation);
    // Closing a pane window drops its content but keeps the window.
    EXPECT_EQ(settings->content(), nullptr);
    EXPECT_EQ(settingsClosedCount(), 2); // replaced by translation, then closed
    windows.translationWindow()->close();
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_EQ(translationClears, 1);

    // Showing it again builds fresh content in the same window.
    windows.selectPane(AuxiliaryPane::settings);
    // The same window is used again, with new content built inside it.
    EXPECT_EQ(windows.settingsWindow(), settings);
    EXPECT_NE(settings->content(), nullptr);

    // The notification closes the translation window.
    windows.selectPane(AuxiliaryPane::translation);
    // The close-translation notification hides that window, and settings becomes the pane.
    notifications.postCloseTranslation();
    EXPECT_FALSE(windows.translationWindow()->isVisible());
    EXPECT_EQ(windows.translationWindow()->content(), nullptr);
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);
}

TEST_F(AppWindowsTest, ASeparateWindowOpensBesideTheShownMainWindow)
{
    visible = QRect(0, 0, 1920, 1080);
    windows.showWindow();
    navigation.presentation.set(AuxiliaryPresentation::windows);
    windows.selectPane(AuxiliaryPane::translation);
    AuxiliaryWindow* translation = windows.translationWindow();
    ASSERT_NE(translation, nullptr);
    // Once the main window is shown, the new window's top-left comes from besideFrame using the
    // main window's frame geometry and the 1920 px screen.
    EXPECT_EQ(translation->frameGeometry().topLeft(), besideFrame(window()->frameGeometry(), translation->size(), visible));
    EXPECT_FALSE(translation->frameGeometry().intersects(window()->frameGeometry()));
}

TEST_F(AppWindowsTest, ChangingThePresentationReopensThePane)
{
    windows.selectPane(AuxiliaryPane::translation);
    // Changing the presentation moves the open pane into its own window and gives the main window
    // back its undocked frame.
    navigation.changePresentation(AuxiliaryPresentation::windows);
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::translation);
    ASSERT_NE(windows.translationWindow(), nullptr);
    EXPECT_TRUE(windows.translationWindow()->isVisible());
    EXPECT_EQ(window()->geometry(), QRect(100, 50, 720, 800));

    windows.translationWindow()->close();
    navigation.changePresentation(AuxiliaryPresentation::docked);
    // Going back to docked with no window open brings up settings as the docked pane, widened
    // again to 1319.
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);
    EXPECT_EQ(window()->geometry().width(), 1319);
}

TEST_F(AppWindowsTest, ClosingTheMainWindowHidesItAndClosesThePanes)
{
    navigation.presentation.set(AuxiliaryPresentation::windows);
    windows.selectPane(AuxiliaryPane::settings);
    windows.selectPane(AuxiliaryPane::translation);
    windows.showWindow();
    // Closing the main window hides it rather than destroying it, so it can be shown again later.
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(windows.settingsWindow()->isVisible());
    EXPECT_FALSE(windows.translationWindow()->isVisible());
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_EQ(translationClears, 1);
    ASSERT_NE(windows.mainWindow(), nullptr);
    windows.showWindow();
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(AppWindowsTest, SettingsNotificationTogglesADockedPane)
{
    // postSettings opens settings when it is closed and closes it when it is open.
    notifications.postSettings();
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);
    notifications.postSettings();
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    notifications.postMainWindow();
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(AppWindowsTest, GuideClosesAsCompleted)
{
    notifications.postOnboarding();
    AuxiliaryWindow* guide = windows.onboardingWindow();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("Parlo — はじめに"));
    EXPECT_TRUE(guide->isVisible());
    ASSERT_TRUE(closeGuide);
    // Calling the captured close finishes onboarding once and discards the window.
    closeGuide();
    EXPECT_EQ(guidesFinished, 1);
    EXPECT_EQ(windows.onboardingWindow(), nullptr);
    // The next showing builds a new one.
    windows.showOnboarding();
    EXPECT_NE(windows.onboardingWindow(), nullptr);
    // Closing the window directly also counts as finishing the guide.
    windows.onboardingWindow()->close();
    EXPECT_EQ(guidesFinished, 2);
}

TEST_F(AppWindowsTest, MoveIsOfferedOnlyWhileIdle)
{
    idle = false;
    // While the app is busy the offer is dropped, not kept back; the later post makes only one
    // offer.
    notifications.postMoveToApplications();
    EXPECT_EQ(moveOffers, 0);
    idle = true;
    notifications.postMoveToApplications();
    EXPECT_EQ(moveOffers, 1);
}

TEST_F(AppWindowsTest, HiddenWindowFadesIn)
{
    windows.setAnimationsEnabled(true);
    windows.showWindow();
    EXPECT_TRUE(window()->isVisible());
    // Opacity starts below 1 and rises to 1; the wait allows up to 2000 ms.
    EXPECT_LT(window()->windowOpacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->windowOpacity() == 1.0; }, 2000));
    EXPECT_EQ(refreshes, 1);
    // Already visible: only brought forward.
    windows.showWindow();
    EXPECT_EQ(window()->windowOpacity(), 1.0);
    // Every showWindow calls refreshCapabilities, even when the window only comes to the front.
    EXPECT_EQ(refreshes, 2);
}

} // namespace
