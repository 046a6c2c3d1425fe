/*
 * Checks how the workspace splits between the main column and an auxiliary pane. The free
 * functions from WorkspaceLayout compute the clamped main-column width, drag and key-step changes
 * to it, the divider's texts, and the geometry of main column, divider and pane. WorkspaceView is
 * then driven through AppNavigation properties: pane, presentation, compactWorkspace and
 * mainColumnWidth. From these it lays out the main widget, shows or hides the divider, and builds
 * pane widgets through the fixture's factories, which count how often they run. The stored
 * preferred width is only clamped when used and is never rewritten.
 */
#include "ui/mainwindow/WorkspaceView.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "support/QtPrinters.h"
#include "ui/design/Labels.h"
#include "ui/design/ParloToolbarButton.h"
#include "ui/mainwindow/WorkspaceLayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::ui;

namespace {

TEST(WorkspaceLayout, MainColumnWidthIsClampedButNeverRewritten)
{
    struct Case {
        const char* name;
        bool docked, compact;
        qreal preferred;
        int total;
        std::optional<int> expected;
    };
    // The minimum is 660, and the maximum leaves 599 pixels beside the main column: 1300 - 599 =
    // 701. With a total of 1000 the maximum would be 401, below the minimum, so 660 wins. No
    // docked pane gives no width at all, while compact mode gives 0.
    const Case cases[] = {
        {"no docked pane", false, false, 720, 1400, std::nullopt},
        {"compact", true, true, 720, 1000, 0},
        {"fits", true, false, 720, 1400, 720},
        {"preferred too wide for the window", true, false, 2000, 1300, 701},
        {"preferred below the minimum", true, false, 400, 1400, 660},
        {"window narrower than both columns", true, false, 720, 1000, 660},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectiveMainColumnWidth(c.docked, c.compact, c.preferred, c.total), c.expected) << c.name;
}

TEST(WorkspaceLayout, DraggingAndStepsStopAtTheLimits)
{
    // Drag offsets are added to the width and then clamped: 720 - 500 stops at 660, 720 + 500
    // stops at 1400 - 599 = 801, and +30 gives 750.
    EXPECT_EQ(draggedMainColumnWidth(720, -500, 1400), 660);
    EXPECT_EQ(draggedMainColumnWidth(720, 500, 1400), 801);
    EXPECT_EQ(draggedMainColumnWidth(720, 30, 1400), 750);
    EXPECT_EQ(draggedMainColumnWidth(720, 500, 1000), 660); // never below the minimum
    // Key steps are 40 pixels within the same limits, so 700 + 40 = 740. An unset width counts as
    // 720, which is why nullopt steps down to 680 and is read out as 720.
    EXPECT_EQ(adjustedMainColumnWidth(801, true, 1400), 801);
    EXPECT_EQ(adjustedMainColumnWidth(660, false, 1400), 660);
    EXPECT_EQ(adjustedMainColumnWidth(700, true, 1400), 740);
    EXPECT_EQ(adjustedMainColumnWidth(std::nullopt, false, 1400), 680); // from 720
    EXPECT_EQ(dividerAccessibilityValue(720), QStringLiteral("左側 720"));
    EXPECT_EQ(dividerAccessibilityValue(std::nullopt), QStringLiteral("左側 720"));
    // The close button's help text depends on whether translation history is kept.
    EXPECT_EQ(closePaneHelp(true), QStringLiteral("右側を閉じる（表示中の翻訳を閉じます。翻訳の履歴には残ります）"));
    EXPECT_EQ(closePaneHelp(false), QStringLiteral("右側を閉じる（現在の翻訳は消えます）"));
}

TEST(WorkspaceLayout, DividerHandleOverlapsBothColumns)
{
    // The main column ends at 719, the divider spans 715 to 740, and the pane runs from 729 to the
    // right edge at 1399, which is 671 pixels.
    const WorkspaceGeometry docked = workspaceGeometry({1400, 800}, true, false, 720);
    EXPECT_EQ(docked.main, QRect(0, 0, 720, 800));
    ASSERT_TRUE(docked.divider && docked.pane);
    EXPECT_EQ(docked.divider->left(), 715); // 5 into the main column
    EXPECT_EQ(docked.divider->right() + 1, 741); // 12 into the pane column
    EXPECT_EQ(docked.pane->left(), 729);
    EXPECT_EQ(docked.pane->width(), 671);

    // In compact mode the pane takes the whole area, the main column is hidden, and there is no
    // divider.
    const WorkspaceGeometry compact = workspaceGeometry({1000, 800}, true, true, 720);
    EXPECT_FALSE(compact.mainShown);
    EXPECT_EQ(compact.main.width(), 0);
    EXPECT_FALSE(compact.divider);
    EXPECT_EQ(compact.pane, QRect(0, 0, 1000, 800));
}

struct WorkspaceViewTest : ::testing::Test {
    WorkspaceViewTest()
    {
        main->setObjectName(QStringLiteral("main"));
        workspace.resize(1400, 800);
        workspace.show();
    }

    // Members are built in declaration order: the store before the navigation that reads it, and
    // both, with main, before the workspace that takes them.
    platform::InMemorySettingsStore defaults;
    AppNavigation navigation{defaults};
    QWidget* main = new QWidget;
    int settingsBuilt = 0;
    std::vector<AuxiliaryPane> selected;
    int closes = 0;
    // The settings factory counts its calls and names its field so the test can find it. The last
    // two callbacks record pane requests and close requests from the workspace's buttons.
    WorkspaceView workspace{navigation, main,
                            {.settings = [this] {
                                 ++settingsBuilt;
                                 auto* field = new QLineEdit;
                                 field->setObjectName(QStringLiteral("settingsField"));
                                 return field;
                             },
                             .translation = [] { return new QLineEdit; }},
                            [this](AuxiliaryPane pane) { selected.push_back(pane); }, [this] { ++closes; }};
};

TEST_F(WorkspaceViewTest, NoPaneMeansOneColumn)
{
    // With no pane the main widget fills the whole 1400 by 800 workspace.
    EXPECT_EQ(main->geometry(), QRect(0, 0, 1400, 800));
    EXPECT_FALSE(workspace.divider()->isVisibleTo(&workspace));
    EXPECT_FALSE(workspace.paneColumn());

    // Separate windows never dock.
    navigation.changePresentation(AuxiliaryPresentation::windows);
    // Choosing a pane while presentation is set to separate windows still adds no pane column.
    navigation.pane.set(AuxiliaryPane::settings);
    EXPECT_FALSE(workspace.paneColumn());
    EXPECT_EQ(main->width(), 1400);
}

TEST_F(WorkspaceViewTest, DockedPaneBesideTheMainColumn)
{
    navigation.pane.set(AuxiliaryPane::settings);
    ASSERT_TRUE(workspace.paneColumn());
    EXPECT_EQ(main->geometry(), QRect(0, 0, 720, 800));
    EXPECT_TRUE(workspace.divider()->isVisibleTo(&workspace));
    EXPECT_EQ(workspace.divider()->accessibleDescription(), QStringLiteral("左側 720"));
    // The same geometry workspaceGeometry gave for a 1400-wide workspace with a 720 main column.
    EXPECT_EQ(workspace.paneColumn()->geometry(), QRect(729, 0, 671, 800));
    EXPECT_TRUE(workspace.paneButton(AuxiliaryPane::settings)->isProminent());
    EXPECT_FALSE(workspace.paneButton(AuxiliaryPane::translation)->isProminent());

    // Switching panes keeps each pane's state.
    auto* field = workspace.findChild<QLineEdit*>(QStringLiteral("settingsField"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("途中の入力"));
    navigation.pane.set(AuxiliaryPane::translation);
    // A pane that is switched away is hidden and also disabled, but kept.
    EXPECT_FALSE(field->isVisibleTo(&workspace));
    EXPECT_FALSE(field->isEnabled());
    navigation.pane.set(AuxiliaryPane::settings);
    EXPECT_TRUE(field->isVisibleTo(&workspace));
    EXPECT_EQ(field->text(), QStringLiteral("途中の入力"));
    // Coming back reuses the same widget and its typed text, so the factory ran only once.
    EXPECT_EQ(settingsBuilt, 1);

    // The buttons ask the shell; the tool tip follows the history setting.
    workspace.paneButton(AuxiliaryPane::translation)->click();
    workspace.closeButton()->click();
    // The buttons only call the fixture's callbacks, which record one request for the translation
    // pane and one close request.
    EXPECT_EQ(selected, std::vector<AuxiliaryPane>{AuxiliaryPane::translation});
    EXPECT_EQ(closes, 1);
    workspace.setKeepsTranslationHistory(false);
    // The tool tip is the close help for history turned off, wrapped by plainToolTip.
    EXPECT_EQ(workspace.closeButton()->toolTip(), plainToolTip(QStringLiteral("右側を閉じる（現在の翻訳は消えます）")));

    // Closing drops the panes and their state.
    navigation.pane.set(std::nullopt);
    EXPECT_FALSE(workspace.paneColumn());
    EXPECT_EQ(main->width(), 1400);
    navigation.pane.set(AuxiliaryPane::settings);
    // Closing dropped the pane widgets, so opening settings again builds them a second time.
    EXPECT_EQ(settingsBuilt, 2);
}

TEST_F(WorkspaceViewTest, PreferredWidthSurvivesANarrowWindow)
{
    navigation.mainColumnWidth.set(2000);
    navigation.pane.set(AuxiliaryPane::settings);
    workspace.resize(1300, 800);
    // At 1300 wide the main column is clamped to 701, yet the stored preference stays 2000.
    EXPECT_EQ(main->width(), 701);
    EXPECT_EQ(navigation.mainColumnWidth.get(), 2000);
}

TEST_F(WorkspaceViewTest, DraggingAndKeysMoveTheDivider)
{
    navigation.pane.set(AuxiliaryPane::settings);
    WorkspaceDivider* divider = workspace.divider();
    const QPoint start = divider->rect().center();
    // The drag is measured from the press at the divider's centre: +50 turns 720 into 770.
    QTest::mousePress(divider, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(50, 0)), divider->mapToGlobal(QPointF(start + QPoint(50, 0))),
                     Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &move);
    EXPECT_EQ(navigation.mainColumnWidth.get(), 770);
    EXPECT_EQ(main->width(), 770);
    // Still measured from where the drag began, not from the moved divider.
    QMouseEvent further(QEvent::MouseMove, QPointF(start), divider->mapToGlobal(QPointF(start)) + QPointF(-400, 0),
                        Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &further);
    EXPECT_EQ(navigation.mainColumnWidth.get(), 660);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, start);

    // Each Right key adds 40: 660 becomes 700, and five more steps would reach 900 but stop at
    // 801.
    QTest::keyClick(divider, Qt::Key_Right);
    EXPECT_EQ(navigation.mainColumnWidth.get(), 700);
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(divider, Qt::Key_Right);
    EXPECT_EQ(navigation.mainColumnWidth.get(), 801);
}

TEST_F(WorkspaceViewTest, CompactModeCoversTheMainColumn)
{
    // A child of the main widget, used to show that compact mode hides the main column without
    // losing its contents.
    auto* field = new QLineEdit(main);
    field->setText(QStringLiteral("残る"));
    navigation.compactWorkspace.set(true);
    navigation.pane.set(AuxiliaryPane::translation);
    // Compact mode with a pane shrinks the main column to 0, and hides and disables it.
    EXPECT_EQ(main->width(), 0);
    EXPECT_FALSE(main->isVisibleTo(&workspace));
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(workspace.divider()->isVisibleTo(&workspace));
    EXPECT_EQ(workspace.paneColumn()->geometry(), QRect(0, 0, 1400, 800));

    // Compact mode is switched off before the pane is closed; afterwards the main column is
    // visible again with its text intact.
    navigation.compactWorkspace.set(false);
    navigation.pane.set(std::nullopt);
    EXPECT_TRUE(main->isVisibleTo(&workspace));
    EXPECT_EQ(field->text(), QStringLiteral("残る"));
}

} // namespace
