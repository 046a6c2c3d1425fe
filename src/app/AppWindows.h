#pragma once

#include "ui/mainwindow/AppNavigation.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace parlo::ui {
class WindowNotifications;
}

namespace parlo::app {

class AuxiliaryWindow;
class MainWindow;

// `saved` moved and, where needed, shrunk into `visible`: what the main window returns
// to when it leaves the docked layout on a screen that may have changed.
QRect fittedFrame(const QRect& saved, const QRect& visible);

// Where a new separate window of `size` opens (its top-left corner): beside the main
// window's frame `main`, on the side with more room in `visible` (the right on a tie),
// level with its top; moved into `visible` where that side is too narrow, so that it
// covers as little of the main window as the screen allows.
QPoint besideFrame(const QRect& main, const QSize& size, const QRect& visible);

// The application's four windows and the pane operations: the main window hosting the
// workspace, the settings and translation windows (created on first use and kept; their
// contents dropped on close and rebuilt on the next showing), and the first-run guide
// (released when it closes). Depending on the navigation's presentation a pane is docked
// into the widened main window or shown in its own window. Answers the window
// notifications. Main thread only.
class AppWindows : public QObject {
    Q_OBJECT

public:
    // Builders of the windows' contents, called when a window has none.
    struct Contents {
        std::function<QWidget*()> workspace; // the main window's, built once
        std::function<QWidget*()> settings;
        std::function<QWidget*()> translation;
        // The guide, given the action that closes its window.
        std::function<QWidget*(std::function<void()> close)> onboarding;
    };
    // What the windows ask of the model and the rest of the shell; each may be empty.
    struct Hooks {
        std::function<void()> refreshCapabilities;
        std::function<void()> clearTranslation;
        // The guide closed: mark it completed and end the microphone request deferral.
        std::function<void()> finishOnboarding;
        // The session is idle: only then is the move into the applications folder offered.
        std::function<bool()> isIdle;
        std::function<void()> offerMoveToApplications;
        // The visible frame of the screen `window` is on (else of the primary screen);
        // nothing without a screen. Empty: asked of Qt.
        std::function<std::optional<QRect>(QWidget* window)> visibleFrame;
    };

    static constexpr int fadeInMilliseconds = 220;

    AppWindows(ui::AppNavigation& navigation, ui::WindowNotifications& notifications, Contents contents, Hooks hooks,
               QObject* parent = nullptr);
    ~AppWindows() override;

    // Creates the main window with the workspace (not shown). Operations that need the
    // main window do nothing before this.
    void createMainWindow();

    MainWindow* mainWindow() const { return window_; }
    AuxiliaryWindow* settingsWindow() const { return settingsWindow_; }
    AuxiliaryWindow* translationWindow() const { return translationWindow_; }
    AuxiliaryWindow* onboardingWindow() const { return onboardingWindow_; }
    // The main window's frame before it was widened for a docked pane.
    std::optional<QRect> undockedFrame() const { return undockedFrame_; }

    // Off: windows appear at once instead of fading in (tests).
    void setAnimationsEnabled(bool enabled) { animationsEnabled_ = enabled; }

    void showWindow();
    void showRecordingWindow();
    void selectPane(ui::AuxiliaryPane pane);
    void closePane();
    void toggleSettings();
    void presentationChanged();
    void closeTranslationWindow();
    void showOnboarding();
    void moveToApplications();
    // The application was reopened (activated again by another launch).
    void reopen() { showWindow(); }

private:
    void enterDockedLayout();
    void leaveDockedLayout();
    void closeAuxiliaryWindows();
    void showAuxiliaryWindow(ui::AuxiliaryPane pane);
    // A new settings or translation window goes beside the shown main window, else in
    // the middle of the screen.
    void placeBesideMainWindow(QWidget& window) const;
    void bringForward(QWidget* window);
    void finishOnboarding();
    std::optional<QRect> visibleFrame(QWidget* window) const;

    void mainWindowClosing();
    void settingsWindowClosing();
    void translationWindowClosing();

    static bool isShown(const QPointer<AuxiliaryWindow>& window);

    ui::AppNavigation& navigation_;
    ui::WindowNotifications& notifications_;
    Contents contents_;
    Hooks hooks_;
    bool animationsEnabled_ = true;

    QPointer<MainWindow> window_;
    QPointer<AuxiliaryWindow> settingsWindow_;
    QPointer<AuxiliaryWindow> translationWindow_;
    QPointer<AuxiliaryWindow> onboardingWindow_;
    std::optional<QRect> undockedFrame_;
};

} // namespace parlo::app
