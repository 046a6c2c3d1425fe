/*
 * Checks that AppMenus, built from a set of callbacks, lays out its menu bar, items, shortcuts and
 * tooltip as expected. It also checks that each item reaches its callback, how long the about box
 * lives, when the update item is enabled, and that the editing items act on whichever field has
 * focus. The fixture counts every callback call in its own field, so a test can assert how many
 * times a trigger arrived. canCheck is the answer given by canCheckForUpdates. Enabled states are
 * read only after validate() has run.
 */
#include "app/AppMenus.h"
#include "app/AboutBox.h"
#include "support/QtPrinters.h"
#include "ui/design/Labels.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace parlo::app;

namespace {

// Flattens a menu into its item texts, writing each separator as an em dash, so that both order
// and grouping can be compared as a single list.
QStringList titles(const QMenu* menu)
{
    QStringList list;
    for (const QAction* action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return list;
}

// Finds an action by its exact text. When no item has that title, it records a non-fatal gtest
// failure naming the title and returns null.
QAction* item(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    ADD_FAILURE() << title.toStdString();
    return nullptr;
}

struct AppMenusTest : ::testing::Test {
    // One counter per callback, each raised by the matching lambda below.
    int settings = 0, helps = 0, mainWindows = 0, translations = 0, checks = 0, supports = 0, quits = 0;
    bool canCheck = false;
    // The version label is handed over as it stands; the about-box test expects this exact string
    // back from the box's label.
    AppMenus menus{{
        .showMainWindow = [this] { ++mainWindows; },
        .showSettings = [this] { ++settings; },
        .showHelp = [this] { ++helps; },
        .showTranslation = [this] { ++translations; },
        .checkForUpdates = [this] { ++checks; },
        .canCheckForUpdates = [this] { return canCheck; },
        .showSupport = [this] { ++supports; },
        .quit = [this] { ++quits; },
        .versionLabel = QStringLiteral("バージョン 1.4.2（ビルド 318）"),
    }};
};

TEST_F(AppMenusTest, MenusAndItemsInOrder)
{
    // The main menu's actions are the top-level menus, so their texts give the order of the bar.
    QStringList bar;
    for (const QAction* action : menus.mainMenu()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"Parlo", "編集", "ウインドウ", "ヘルプ"}));
    EXPECT_EQ(titles(menus.appMenu()), (QStringList{"Parlo について", "—", "設定…", "アップデートを確認…", "—",
                                                    "Parlo を終了"}));
    EXPECT_EQ(titles(menus.editMenu()),
              (QStringList{"取り消す", "やり直す", "—", "カット", "コピー", "ペースト", "すべてを選択"}));
    EXPECT_EQ(titles(menus.windowMenu()), (QStringList{"録音画面", "設定", "翻訳", "—", "最小化", "閉じる"}));
    EXPECT_EQ(titles(menus.helpMenu()), (QStringList{"使い方と設定…", "サポート・お問い合わせ…"}));
    EXPECT_EQ(item(menus.appMenu(), "設定…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item(menus.appMenu(), "Parlo を終了")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Only the app menu's settings item carries Ctrl+, so the shortcut belongs to that one item
    // alone.
    EXPECT_TRUE(item(menus.windowMenu(), "設定")->shortcut().isEmpty());
    EXPECT_EQ(menus.updateAction()->toolTip(), parlo::ui::plainToolTip(QStringLiteral("設定の「アプリ・権限」で更新の状態を確認できます。")));
}

TEST(AppMenus, NoSupportItemWithoutASupportPage)
{
    // Only showSettings is given. With showSupport empty, the help menu leaves out its support
    // item.
    AppMenus menus{{.showMainWindow = {},
                    .showSettings = [] {},
                    .showHelp = {},
                    .showTranslation = {},
                    .checkForUpdates = {},
                    .canCheckForUpdates = {},
                    .showSupport = {},
                    .quit = {},
                    .versionLabel = {}}};
    EXPECT_EQ(titles(menus.helpMenu()), QStringList{"使い方と設定…"});
}

TEST_F(AppMenusTest, ParloItemsCallTheShell)
{
    item(menus.appMenu(), "設定…")->trigger();
    item(menus.windowMenu(), "設定")->trigger();
    // Both settings items lead to the same callback, hence a count of 2.
    EXPECT_EQ(settings, 2);
    item(menus.helpMenu(), "使い方と設定…")->trigger();
    EXPECT_EQ(helps, 1);
    // The help item with settings in its title opens help, not settings.
    EXPECT_EQ(settings, 2);
    item(menus.windowMenu(), "録音画面")->trigger();
    item(menus.windowMenu(), "翻訳")->trigger();
    item(menus.helpMenu(), "サポート・お問い合わせ…")->trigger();
    item(menus.appMenu(), "Parlo を終了")->trigger();
    EXPECT_EQ(mainWindows, 1);
    EXPECT_EQ(translations, 1);
    EXPECT_EQ(supports, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(AppMenusTest, AboutBoxShowsNameVersionAndBuildReadably)
{
    item(menus.appMenu(), "Parlo について")->trigger();
    const QPointer<AboutBox> box = menus.aboutBox();
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    // Lets the box finish its layout before its widths are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Parlo について"));
    EXPECT_EQ(box->nameLabel()->text(), QStringLiteral("Parlo"));
    EXPECT_EQ(box->versionLabel()->text(), QStringLiteral("バージョン 1.4.2（ビルド 318）"));
    // Plain text makes the label show the version string as typed, not read it as markup.
    EXPECT_EQ(box->versionLabel()->textFormat(), Qt::PlainText);
    // Wide enough for its title bar and every line in full.
    EXPECT_GE(box->width(), AboutBox::minimumWidth);
    for (QLabel* line : {box->nameLabel(), box->versionLabel()})
        EXPECT_GE(line->width(), line->sizeHint().width()) << line->text().toStdString();
    EXPECT_EQ(box->closeButton()->text(), QStringLiteral("閉じる"));

    // Asked again, the open box comes forward instead of a second one.
    item(menus.appMenu(), "Parlo について")->trigger();
    EXPECT_EQ(menus.aboutBox(), box.data());
    // Closed, the box deletes itself and the next request makes a new one.
    box->closeButton()->click();
    // The box deletes itself with a deferred delete, and that runs only once such events are
    // delivered; sending them here, with no event loop, lets the QPointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(menus.aboutBox(), nullptr);
}

TEST_F(AppMenusTest, UpdateItemFollowsItsAnswer)
{
    // canCheck starts out false, so validate disables the update item.
    menus.validate();
    EXPECT_FALSE(menus.updateAction()->isEnabled());
    // Invoked anyway (say through accessibility), it does nothing.
    menus.checkForUpdates();
    EXPECT_EQ(checks, 0);
    canCheck = true;
    menus.validate();
    EXPECT_TRUE(menus.updateAction()->isEnabled());
    menus.updateAction()->trigger();
    EXPECT_EQ(checks, 1);
    // With a null callback, the static rule answers false even when its first argument is true.
    EXPECT_FALSE(AppMenus::mayCheckForUpdates(true, nullptr));
}

TEST_F(AppMenusTest, EditingItemsActOnTheFocusedField)
{
    QMainWindow window;
    // install gives the window this object's menu bar.
    menus.install(window);
    EXPECT_EQ(window.menuBar(), menus.mainMenu());
    auto* field = new QLineEdit(QStringLiteral("本文"));
    window.setCentralWidget(field);
    window.show();
    window.activateWindow();
    // Focus goes only to a widget in an active window, so the test waits for activation before it
    // sets focus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // validate enables the editing items according to the widget that has focus.
    menus.validate();
    QAction* selectAll = item(menus.editMenu(), "すべてを選択");
    EXPECT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("本文"));

    field->clearFocus();
    window.setFocus();
    menus.validate();
    // Once no field has focus, Undo is disabled.
    EXPECT_FALSE(item(menus.editMenu(), "取り消す")->isEnabled());
}

} // namespace
