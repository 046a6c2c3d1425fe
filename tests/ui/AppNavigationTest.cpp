/*
 * Tests the navigation helpers: the raw-value and title mappings for the auxiliary pane and its
 * presentation, AppNavigation's start from a settings store and its writes back to it, and
 * dockedWindowFrame's geometry. AppNavigation reads the stored presentation when it is
 * constructed, and changePresentation is the call that opens a pane, stores the choice and emits
 * presentationChanged.
 */
#include "ui/mainwindow/AppNavigation.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;
using parlo::platform::InMemorySettingsStore;
using parlo::platform::SettingValue;

namespace {

TEST(AuxiliaryChoices, RawValuesAndNames)
{
    EXPECT_EQ(rawValue(AuxiliaryPane::settings), u"settings"_s);
    EXPECT_EQ(rawValue(AuxiliaryPane::translation), u"translation"_s);
    EXPECT_EQ(title(AuxiliaryPane::settings), u"設定"_s);
    EXPECT_EQ(title(AuxiliaryPane::translation), u"翻訳"_s);
    EXPECT_EQ(auxiliaryPaneFromRawValue(u"translation"_s), AuxiliaryPane::translation);
    // Raw values are case-sensitive: "Settings" maps to no pane.
    EXPECT_EQ(auxiliaryPaneFromRawValue(u"Settings"_s), std::nullopt);
    EXPECT_EQ(settingsLabel(AuxiliaryPresentation::docked), u"同じ画面の右側"_s);
    EXPECT_EQ(settingsLabel(AuxiliaryPresentation::windows), u"別ウインドウ"_s);
    EXPECT_EQ(auxiliaryPresentationFromRawValue(u"windows"_s), AuxiliaryPresentation::windows);
    EXPECT_EQ(NavigationMetrics::dockedWindowMinimum, 1259);
}

TEST(AppNavigation, StartsFromTheStoredPresentation)
{
    struct Case {
        std::optional<SettingValue> stored;
        AuxiliaryPresentation expected;
    };
    // Only the exact strings windows and docked are read. A missing key, the wrong case, an empty
    // string or a non-string value all fall back to docked.
    const std::vector<Case> cases{
        {SettingValue(u"windows"_s), AuxiliaryPresentation::windows},
        {SettingValue(u"docked"_s), AuxiliaryPresentation::docked},
        {std::nullopt, AuxiliaryPresentation::docked},
        {SettingValue(u"Windows"_s), AuxiliaryPresentation::docked},
        {SettingValue(u""_s), AuxiliaryPresentation::docked},
        {SettingValue(1), AuxiliaryPresentation::docked},
    };
    for (const Case& c : cases) {
        InMemorySettingsStore store;
        // The key is written only for the rows that have a value, so the nullopt row tests an
        // absent key.
        if (c.stored)
            store.set(AppNavigation::presentationKey, *c.stored);
        // Besides the presentation, a new navigation starts with no pane, details off, a main
        // column width of 720 and a workspace that is not compact.
        AppNavigation navigation(store);
        EXPECT_EQ(navigation.presentation.get(), c.expected);
        EXPECT_EQ(navigation.pane.get(), std::nullopt);
        EXPECT_FALSE(navigation.showDetails.get());
        EXPECT_EQ(navigation.mainColumnWidth.get(), 720);
        EXPECT_FALSE(navigation.compactWorkspace.get());
    }
}

TEST(AppNavigation, ChangingPresentationOpensThePaneStoresAndTells)
{
    InMemorySettingsStore store;
    AppNavigation navigation(store);
    QSignalSpy changes(&navigation, &AppNavigation::presentationChanged);

    // The presentation in force: nothing at all, not even the pane.
    navigation.changePresentation(AuxiliaryPresentation::docked, AuxiliaryPane::settings);
    EXPECT_EQ(navigation.pane.get(), std::nullopt);
    EXPECT_TRUE(store.writes().empty());
    EXPECT_EQ(changes.count(), 0);

    std::optional<AuxiliaryPane> paneWhenTold;
    // The pane is recorded inside the signal handler, which proves the pane is set before
    // presentationChanged is emitted.
    QObject::connect(&navigation, &AppNavigation::presentationChanged, &navigation, [&] { paneWhenTold = navigation.pane.get(); });
    navigation.changePresentation(AuxiliaryPresentation::windows, AuxiliaryPane::settings);
    EXPECT_EQ(navigation.presentation.get(), AuxiliaryPresentation::windows);
    EXPECT_EQ(store.writes(), (std::vector<InMemorySettingsStore::Write>{{u"auxiliaryPresentation"_s, u"windows"_s}}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(paneWhenTold, AuxiliaryPane::settings);
    EXPECT_FALSE(navigation.showsDockedPane());

    // Without a pane the open one stays.
    navigation.changePresentation(AuxiliaryPresentation::docked);
    EXPECT_EQ(navigation.pane.get(), AuxiliaryPane::settings);
    EXPECT_TRUE(navigation.showsDockedPane());
    EXPECT_EQ(store.stringValue(u"auxiliaryPresentation"_s), u"docked"_s);
    // A second AppNavigation on the same store shows that the docked choice was persisted.
    AppNavigation reloaded(store);
    EXPECT_EQ(reloaded.presentation.get(), AuxiliaryPresentation::docked);

    // showsDockedPane needs both the docked presentation and an open pane.
    navigation.pane.set(std::nullopt);
    EXPECT_FALSE(navigation.showsDockedPane());
}

TEST(DockedWindowFrame, WidensAndKeepsTheFrameOnScreen)
{
    struct Case {
        const char* name;
        QRect window;
        QRect visible;
        QRect expected;
    };
    // The visible area starts at y 25 and is 875 high, so its bottom is at 900.
    const QRect screen(0, 25, 1440, 875);
    // The width grows by 599, so 700 becomes 1299, and is raised to at least 1259 (500 + 599 =
    // 1099 becomes 1259). It is capped at the visible width: 1299 becomes 1200 with x moved to 0.
    // The frame is then shifted inside the area. Example: 600 + 1319 = 1919 passes 1440, so x
    // becomes 1440 - 1319 = 121. Similarly, y 500 + 600 = 1100 passes 900, so y becomes 300.
    const std::vector<Case> cases{
        {"pane and divider added", {100, 100, 700, 800}, screen, {100, 100, 1299, 800}},
        {"at least 1259 wide", {100, 100, 500, 600}, screen, {100, 100, 1259, 600}},
        {"capped at the visible width", {100, 100, 700, 600}, {0, 25, 1200, 875}, {0, 100, 1200, 600}},
        {"pushed left to end at the right edge", {600, 100, 720, 600}, screen, {121, 100, 1319, 600}},
        {"left of the visible area moves in", {-80, 100, 720, 600}, screen, {0, 100, 1319, 600}},
        {"top above the visible area meets its top", {100, -50, 720, 600}, screen, {100, 25, 1319, 600}},
        {"bottom below the visible area moves up", {100, 500, 720, 600}, screen, {100, 300, 1319, 600}},
        {"taller than the visible area", {100, 100, 720, 1000}, screen, {100, 25, 1319, 875}},
        {"second screen to the right", {1300, 100, 720, 600}, {1440, 0, 1920, 1080}, {1440, 100, 1319, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dockedWindowFrame(c.window, c.visible), c.expected) << c.name;
}

} // namespace
