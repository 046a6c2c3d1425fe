/*
 * Builds a menu bar with application, edit, window and help menus. Each item runs a callback from
 * Actions, and an empty callback leaves the item inert. validate runs when any menu is about to
 * open: it enables the update item from canCheckForUpdates, and each edit item only when the
 * focused widget has that edit item's slot. Edit items call that slot by name through the
 * meta-object. The menus have no parent and are deleted in the destructor. The menu bar is deleted
 * only if it never went to a window.
 */
#include "app/AppMenus.h"

#include "ui/design/Labels.h"
#include "ui/shared/ViewTexts.h"
#include "updates/AppUpdates.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace parlo::app {

namespace {

void run(const std::function<void()>& action)
{
    // An empty callback does nothing, so an item whose action was not given stays inert.
    if (action)
        action();
}

// The focused widget, when it has the editing slot `slot` (undo, cut, selectAll…).
QWidget* editTarget(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // Example: "undo" becomes "undo()", and the focused widget qualifies only if its meta-object
    // has a method with exactly that signature.
    const QByteArray signature = QByteArray(slot) + "()";
    return focus->metaObject()->indexOfMethod(signature.constData()) >= 0 ? focus : nullptr;
}

} // namespace

bool AppMenus::mayCheckForUpdates(bool sessionIdle, const AppUpdates* updates)
{
    // False when the session is not idle, when there is no update layer, or when it cannot check
    // right now.
    return sessionIdle && updates && updates->canCheckForUpdates.get();
}

AppMenus::AppMenus(Actions actions, QObject* parent)
    : QObject(parent)
    , actions_(std::move(actions))
    , mainMenu_(new QMenuBar)
    , appMenu_(new QMenu(QStringLiteral("Parlo")))
    , editMenu_(new QMenu(QStringLiteral("編集")))
    , windowMenu_(new QMenu(QStringLiteral("ウインドウ")))
    , helpMenu_(new QMenu(QStringLiteral("ヘルプ")))
{
    mainMenu_->setObjectName(QStringLiteral("mainMenu"));
    buildAppMenu();
    buildEditMenu();
    buildWindowMenu();
    buildHelpMenu();
    for (QMenu* menu : {appMenu_, editMenu_, windowMenu_, helpMenu_}) {
        mainMenu_->addMenu(menu);
        // Checked on every opening, so the enabled state matches the focus and session at that
        // moment.
        connect(menu, &QMenu::aboutToShow, this, &AppMenus::validate);
    }
    // Run once at construction, so the shortcuts are enabled correctly before any menu has opened.
    validate();
}

AppMenus::~AppMenus()
{
    // A menu bar never installed is still ours; an installed one is its window's.
    if (mainMenu_ && !mainMenu_->parent())
        delete mainMenu_.data();
    for (QMenu* menu : {appMenu_, editMenu_, windowMenu_, helpMenu_})
        delete menu;
    // The about box has no parent, so one that is still open is deleted with the menus.
    delete about_.data();
}

QMenuBar* AppMenus::mainMenu() const
{
    return mainMenu_.data();
}

void AppMenus::install(QMainWindow& window)
{
    if (mainMenu_)
        window.setMenuBar(mainMenu_);
}

QAction* AppMenus::addItem(QMenu* menu, const QString& title, std::function<void()> action)
{
    QAction* item = menu->addAction(ui::mnemonicFree(title));
    connect(item, &QAction::triggered, this, [action = std::move(action)] { run(action); });
    return item;
}

void AppMenus::showAbout()
{
    // A second call while the box exists only shows it, raises it and focuses it again.
    if (!about_) {
        about_ = new AboutBox(actions_.versionLabel);
        // The box deletes itself when it is closed.
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void AppMenus::buildAppMenu()
{
    addItem(appMenu_, ui::ViewTexts::aboutTitle, [this] { showAbout(); });
    appMenu_->addSeparator();
    QAction* settings = addItem(appMenu_, QStringLiteral("設定…"), [this] { run(actions_.showSettings); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // An application shortcut, so Ctrl+, works from any window.
    settings->setShortcutContext(Qt::ApplicationShortcut);
    update_ = addItem(appMenu_, QStringLiteral("アップデートを確認…"), [this] { checkForUpdates(); });
    update_->setToolTip(ui::plainToolTip(QStringLiteral("設定の「アプリ・権限」で更新の状態を確認できます。")));
    appMenu_->setToolTipsVisible(true);
    // No hiding of the application: an X11 desktop minimises windows (ウインドウ › 最小化)
    // and brings them back from its own window list.
    appMenu_->addSeparator();
    QAction* quit = addItem(appMenu_, QStringLiteral("Parlo を終了"), [this] { run(actions_.quit); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    // NoRole keeps Qt from treating the item as the platform's own quit entry.
    quit->setMenuRole(QAction::NoRole);
}

void AppMenus::buildEditMenu()
{
    struct EditItem {
        QString title;
        QKeySequence key;
        const char* slot;
    };
    // An entry with a null slot stands for a separator.
    const EditItem items[] = {
        {QStringLiteral("取り消す"), QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
        {QStringLiteral("やり直す"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
        {{}, {}, nullptr},
        {QStringLiteral("カット"), QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {QStringLiteral("ペースト"), QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {QStringLiteral("すべてを選択"), QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
    };
    for (const EditItem& item : items) {
        if (!item.slot) {
            editMenu_->addSeparator();
            continue;
        }
        // The pointer refers to a string literal, so it stays valid in the lambda.
        const char* slot = item.slot;
        QAction* action = addItem(editMenu_, item.title, [slot] {
            // The target is looked up again when the item is triggered, because focus may have
            // moved since the menu was validated.
            if (QWidget* target = editTarget(slot))
                QMetaObject::invokeMethod(target, slot);
        });
        action->setShortcut(item.key);
        // The focused field's own shortcuts win; the menu item is the visible route.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Kept so that validate can enable each item against the focus.
        editItems_.emplace_back(action, slot);
    }
}

void AppMenus::buildWindowMenu()
{
    addItem(windowMenu_, QStringLiteral("録音画面"), [this] { run(actions_.showMainWindow); });
    addItem(windowMenu_, QStringLiteral("設定"), [this] { run(actions_.showSettings); });
    addItem(windowMenu_, QStringLiteral("翻訳"), [this] { run(actions_.showTranslation); });
    windowMenu_->addSeparator();
    // The window that is active when the item is triggered; with none, nothing happens.
    QAction* minimise = addItem(windowMenu_, QStringLiteral("最小化"), [] {
        if (QWidget* window = QApplication::activeWindow())
            window->showMinimized();
    });
    minimise->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    minimise->setShortcutContext(Qt::ApplicationShortcut);
    QAction* close = addItem(windowMenu_, QStringLiteral("閉じる"), [] {
        if (QWidget* window = QApplication::activeWindow())
            window->close();
    });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::ApplicationShortcut);
}

void AppMenus::buildHelpMenu()
{
    addItem(helpMenu_, QStringLiteral("使い方と設定…"), [this] { run(actions_.showHelp); });
    // The support item exists only if its callback was given at construction; every other help
    // item is always added.
    if (actions_.showSupport)
        addItem(helpMenu_, QStringLiteral("サポート・お問い合わせ…"), [this] { run(actions_.showSupport); });
}

void AppMenus::validate()
{
    // The item is enabled only when the callback exists and returns true.
    update_->setEnabled(actions_.canCheckForUpdates && actions_.canCheckForUpdates());
    for (const auto& [action, slot] : editItems_)
        action->setEnabled(editTarget(slot) != nullptr);
}

void AppMenus::checkForUpdates()
{
    // Checked again when the item is triggered, since the answer may have changed after validate
    // ran.
    if (actions_.canCheckForUpdates && actions_.canCheckForUpdates())
        run(actions_.checkForUpdates);
}

} // namespace parlo::app
