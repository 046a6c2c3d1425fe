#pragma once

#include "app/AboutBox.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace parlo {
class AppUpdates;
}

namespace parlo::app {

// The menu bar: the application menu "Parlo" and the 編集, ウインドウ and ヘルプ menus.
// Parlo's own items call the closures the shell hands in; the editing items act on the
// focused text field; minimise and close act on the active window. Only items that act
// on an X11 desktop are offered, in its words. Built once; the
// update item is enabled exactly when `canCheckForUpdates` answers true at the moment a
// menu opens, and its action asks again before it checks. Main thread only.
class AppMenus : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> showMainWindow; // the shell's showRecordingWindow
        std::function<void()> showSettings; // selectPane with the settings
        // "使い方と設定…": the settings opened at their help.
        std::function<void()> showHelp;
        std::function<void()> showTranslation; // selectPane with the translation
        std::function<void()> checkForUpdates;
        std::function<bool()> canCheckForUpdates;
        // Opens the maker's support page; empty (no item) without one.
        std::function<void()> showSupport;
        // "Parlo を終了": the shell's quit route, which applies the quit rules.
        std::function<void()> quit;
        // The About box's version line, with the build number.
        QString versionLabel;
    };

    // The update item's answer: the session is idle and the updater can check now.
    static bool mayCheckForUpdates(bool sessionIdle, const AppUpdates* updates);

    explicit AppMenus(Actions actions, QObject* parent = nullptr);
    ~AppMenus() override;

    // Makes the menu bar the window's (the window owns it from then on).
    void install(QMainWindow& window);

    QMenuBar* mainMenu() const;
    QMenu* appMenu() const { return appMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QAction* updateAction() const { return update_; }

    // What the menus' own validation does when one opens: enables the update item and
    // the editing items that the focused widget can perform.
    void validate();
    // The update item's action: checks only when `canCheckForUpdates` answers true.
    void checkForUpdates();
    // "Parlo について": shows the About box, or brings the open one forward.
    void showAbout();
    AboutBox* aboutBox() const { return about_; }

private:
    void buildAppMenu();
    void buildEditMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    QAction* addItem(QMenu* menu, const QString& title, std::function<void()> action);

    Actions actions_;
    QPointer<QMenuBar> mainMenu_;
    QMenu* appMenu_;
    QMenu* editMenu_;
    QMenu* windowMenu_;
    QMenu* helpMenu_;
    QAction* update_ = nullptr;
    QPointer<AboutBox> about_;
    // The editing items and the focused widget's slot each one calls.
    std::vector<std::pair<QAction*, const char*>> editItems_;
};

} // namespace parlo::app
