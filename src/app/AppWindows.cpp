/*
 * Owns the main window, the settings and translation windows and the first-run guide, and shows a
 * pane either docked inside the widened main window or in its own window, as the navigation's
 * presentation says. selectPane and presentationChanged read that presentation and either leave
 * the docked layout and show a separate window, or close the separate windows and widen the main
 * window. Entering the docked layout saves the main window's frame in undockedFrame_, and leaving
 * restores it, fitted to the current screen. Window notifications and each window's closing signal
 * feed back into the same operations, so navigation_.pane follows what is on screen.
 * createMainWindow must run first; before it, showWindow and both docking steps return without
 * effect.
 */
#include "app/AppWindows.h"

#include "app/MainWindow.h"
#include "ui/design/Motion.h"
#include "ui/shared/ViewTexts.h"
#include "ui/shared/WindowNotifications.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace parlo::app {

using ui::AuxiliaryPane;
using ui::AuxiliaryPresentation;
namespace Metrics = ui::NavigationMetrics;

namespace {

// Content and minimum sizes for each window. The docked minimum width is the same metric that
// enterDockedLayout compares the screen width against to choose the compact layout.
constexpr QSize settingsContentSize{700, 740};
constexpr QSize settingsMinimumSize{640, 600};
constexpr QSize translationContentSize{600, 520};
constexpr QSize translationMinimumSize{540, 420};
constexpr QSize onboardingContentSize{580, 560};
constexpr QSize dockedMinimumSize{Metrics::dockedWindowMinimum, 680};
constexpr int besideGap = 12; // between the main window and a window opened beside it

// Keeps the window's current size and centres it on the visible frame. With no frame (no screen)
// the window stays where it is.
void centre(QWidget& window, const std::optional<QRect>& visible)
{
    if (!visible)
        return;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(visible->center());
    window.move(frame.topLeft());
}

} // namespace

// Size is clamped first so that the position range below is never empty. Example: saved (1500,100,
// 800×600) on visible (0,0, 1920×1080) keeps 800×600, x = min(1500, 1920−800) = 1120, y = 100,
// giving (1120,100).
QRect fittedFrame(const QRect& saved, const QRect& visible)
{
    const int width = std::min(saved.width(), visible.width());
    const int height = std::min(saved.height(), visible.height());
    const int x = std::min(std::max(saved.x(), visible.x()), visible.x() + visible.width() - width);
    const int y = std::min(std::max(saved.y(), visible.y()), visible.y() + visible.height() - height);
    return {x, y, width, height};
}

// Example: main (100,100, 800×600), size 700×740, visible (0,0, 1920×1080). roomRight = 1020 and
// roomLeft = 100, so the window goes right at x = 900+12 = 912, under the cap 1920−700 = 1220; y =
// min(100, 1080−740) = 100. Result (912,100).
QPoint besideFrame(const QRect& main, const QSize& size, const QRect& visible)
{
    const int roomRight = visible.x() + visible.width() - (main.x() + main.width());
    const int roomLeft = main.x() - visible.x();
    int x = roomRight >= roomLeft ? main.x() + main.width() + besideGap : main.x() - besideGap - size.width();
    // The outer max wins when the window is wider than the screen, so its left edge stays visible.
    x = std::max(visible.x(), std::min(x, visible.x() + visible.width() - size.width()));
    // Level with the main window's top, raised just enough for the bottom to fit. The next line
    // keeps the top on screen when the window is taller than the screen.
    int y = std::min(main.y(), visible.y() + visible.height() - size.height());
    y = std::max(y, visible.y());
    return {x, y};
}

AppWindows::AppWindows(ui::AppNavigation& navigation, ui::WindowNotifications& notifications, Contents contents,
                       Hooks hooks, QObject* parent)
    : QObject(parent)
    , navigation_(navigation)
    , notifications_(notifications)
    , contents_(std::move(contents))
    , hooks_(std::move(hooks))
{
    connect(&notifications_, &ui::WindowNotifications::settingsRequested, this, &AppWindows::toggleSettings);
    connect(&notifications_, &ui::WindowNotifications::mainWindowRequested, this, &AppWindows::showRecordingWindow);
    connect(&notifications_, &ui::WindowNotifications::closeTranslationRequested, this,
            &AppWindows::closeTranslationWindow);
    connect(&notifications_, &ui::WindowNotifications::onboardingRequested, this, &AppWindows::showOnboarding);
    connect(&notifications_, &ui::WindowNotifications::moveToApplicationsRequested, this,
            &AppWindows::moveToApplications);
    // A presentation switch re-lays out the current pane at once.
    connect(&navigation_, &ui::AppNavigation::presentationChanged, this, &AppWindows::presentationChanged);
}

AppWindows::~AppWindows()
{
    // The QPointers are null for windows already destroyed, including a guide released by
    // finishOnboarding, and delete on null does nothing.
    for (QWidget* window : std::initializer_list<QWidget*>{window_, settingsWindow_, translationWindow_, onboardingWindow_})
        delete window;
}

std::optional<QRect> AppWindows::visibleFrame(QWidget* window) const
{
    // A visibleFrame hook replaces the Qt lookup entirely. Otherwise the screen comes from the
    // native window, then from the widget, then the primary screen. The result is nullopt only
    // when no screen is found.
    if (hooks_.visibleFrame)
        return hooks_.visibleFrame(window);
    QScreen* screen = window && window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

void AppWindows::createMainWindow()
{
    // Runs once; later calls keep the existing window and its workspace.
    if (window_)
        return;
    window_ = new MainWindow;
    if (contents_.workspace)
        window_->setCentralWidget(contents_.workspace());
    centre(*window_, visibleFrame(window_));
    connect(window_, &MainWindow::closing, this, &AppWindows::mainWindowClosing);
}

void AppWindows::bringForward(QWidget* window)
{
    // Shown before it is raised and activated, since a hidden window can be neither.
    window->show();
    window->raise();
    window->activateWindow();
}

bool AppWindows::isShown(const QPointer<AuxiliaryWindow>& window)
{
    // A destroyed window and a hidden one both count as not shown.
    return window && window->isVisible();
}

// ----- Showing -------------------------------------------------------------------------

void AppWindows::showWindow()
{
    if (!window_)
        return;
    // A minimised window is restored before the visibility check below.
    if (window_->isMinimized())
        window_->showNormal();
    const bool wasVisible = window_->isVisible();
    // Only a window that was hidden fades in. Opacity 0 before show keeps its first frame
    // transparent.
    if (!wasVisible)
        window_->setWindowOpacity(0);
    bringForward(window_);
    if (!wasVisible) {
        if (animationsEnabled_) {
            // Parented to the window and deleted when stopped. With no start value it runs from
            // the current opacity, 0, up to 1.
            auto* fade = new QPropertyAnimation(window_, "windowOpacity", window_);
            fade->setDuration(fadeInMilliseconds);
            fade->setEasingCurve(ui::Motion::easeOut());
            fade->setEndValue(1.0);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            window_->setWindowOpacity(1);
        }
    }
    // Runs on every showing, not only the first.
    if (hooks_.refreshCapabilities)
        hooks_.refreshCapabilities();
}

void AppWindows::showRecordingWindow()
{
    // A compact docked pane covers the recording view: it closes first.
    if (navigation_.showsDockedPane() && navigation_.compactWorkspace.get()) {
        // The closed notification, the pane cleared and the layout restored come before
        // showWindow, so the recording view is uncovered when the window appears.
        notifications_.postSettingsClosed();
        navigation_.pane.set(std::nullopt);
        leaveDockedLayout();
    }
    showWindow();
}

// ----- Panes ---------------------------------------------------------------------------

void AppWindows::selectPane(AuxiliaryPane pane)
{
    // Replacing the settings pane with translation ends the settings pane, so its listeners are
    // told.
    if (navigation_.pane.get() == AuxiliaryPane::settings && pane == AuxiliaryPane::translation)
        notifications_.postSettingsClosed();
    navigation_.pane.set(pane);
    if (navigation_.presentation.get() == AuxiliaryPresentation::windows) {
        // The main window returns to its undocked frame first, so that a newly created window is
        // placed beside its restored frame.
        leaveDockedLayout();
        showAuxiliaryWindow(pane);
    } else {
        // Docked: separate windows are emptied and hidden before the main window widens and comes
        // forward.
        closeAuxiliaryWindows();
        enterDockedLayout();
        showWindow();
    }
}

void AppWindows::closePane()
{
    // Ends whichever pane is open: settings are announced closed and translation is cleared either
    // way.
    notifications_.postSettingsClosed();
    if (hooks_.clearTranslation)
        hooks_.clearTranslation();
    navigation_.pane.set(std::nullopt);
    leaveDockedLayout();
}

void AppWindows::toggleSettings()
{
    // Closes only a docked settings pane. In the windows presentation, or with another pane
    // docked, it selects settings, which brings that window forward.
    if (navigation_.showsDockedPane() && navigation_.pane.get() == AuxiliaryPane::settings)
        closePane();
    else
        selectPane(AuxiliaryPane::settings);
}

void AppWindows::presentationChanged()
{
    // The pane is read before anything is closed, so the same pane reappears in the new
    // presentation; with none it defaults to settings.
    const std::optional<AuxiliaryPane> remembered = navigation_.pane.get();
    notifications_.postSettingsClosed();
    closeAuxiliaryWindows();
    const AuxiliaryPane pane = remembered.value_or(AuxiliaryPane::settings);
    navigation_.pane.set(pane);
    if (navigation_.presentation.get() == AuxiliaryPresentation::windows) {
        leaveDockedLayout();
        showAuxiliaryWindow(pane);
    } else {
        enterDockedLayout();
        showWindow();
    }
}

void AppWindows::closeTranslationWindow()
{
    if (hooks_.clearTranslation)
        hooks_.clearTranslation();
    // Separate windows: the translation window is hidden and emptied, and the pane falls back to
    // settings only if that window is still shown. Docked: it acts only when translation is the
    // docked pane.
    if (navigation_.presentation.get() == AuxiliaryPresentation::windows) {
        if (translationWindow_) {
            translationWindow_->hide();
            translationWindow_->setContent(nullptr);
        }
        navigation_.pane.set(isShown(settingsWindow_) ? std::optional(AuxiliaryPane::settings) : std::nullopt);
    } else if (navigation_.pane.get() == AuxiliaryPane::translation) {
        notifications_.postSettingsClosed();
        navigation_.pane.set(std::nullopt);
        leaveDockedLayout();
    }
}

// ----- Docking -------------------------------------------------------------------------

void AppWindows::enterDockedLayout()
{
    if (!window_)
        return;
    const std::optional<QRect> visible = visibleFrame(window_);
    // Already docked (a saved frame exists) returns early, so a second entry cannot overwrite the
    // saved frame with the widened one.
    if (!visible || undockedFrame_)
        return;
    const QRect frame = window_->geometry();
    undockedFrame_ = frame;
    // The frame is saved even in the compact case, where the geometry is left unchanged, so
    // leaving the layout restores it.
    const bool compact = visible->width() < Metrics::dockedWindowMinimum;
    navigation_.compactWorkspace.set(compact);
    if (compact) {
        // The pane shares the window with the recording view.
        window_->setMinimumSize(MainWindow::minimumContentSize);
        return;
    }
    // At least the current width or the column minimum, whichever is larger, and at most what the
    // screen leaves after the docked pane and the divider.
    navigation_.mainColumnWidth.set(std::min(visible->width() - Metrics::dockedPaneWidth - Metrics::dividerWidth,
                                             std::max(frame.width(), Metrics::mainColumnMinimum)));
    window_->setMinimumSize(dockedMinimumSize);
    window_->setGeometry(ui::dockedWindowFrame(frame, *visible));
}

void AppWindows::leaveDockedLayout()
{
    if (!window_)
        return;
    // Minimum size and the compact flag are reset even when the window was not docked.
    window_->setMinimumSize(MainWindow::minimumContentSize);
    navigation_.compactWorkspace.set(false);
    if (!undockedFrame_)
        return;
    // std::exchange clears the saved frame, so it is restored at most once. It is fitted to the
    // current screen, or applied unchanged when there is no screen.
    const QRect saved = *std::exchange(undockedFrame_, std::nullopt);
    const std::optional<QRect> visible = visibleFrame(window_);
    window_->setGeometry(visible ? fittedFrame(saved, *visible) : saved);
}

// ----- Separate windows ----------------------------------------------------------------

void AppWindows::closeAuxiliaryWindows()
{
    // Windows are kept for reuse and only their contents are dropped. The guide is not touched.
    for (AuxiliaryWindow* window : {settingsWindow_.data(), translationWindow_.data()}) {
        if (!window)
            continue;
        window->hide();
        window->setContent(nullptr);
    }
}

void AppWindows::showAuxiliaryWindow(AuxiliaryPane pane)
{
    const bool settings = pane == AuxiliaryPane::settings;
    QPointer<AuxiliaryWindow>& window = settings ? settingsWindow_ : translationWindow_;
    // A reference to the member, so the new window is stored there. Placement happens only at
    // creation; later showings keep the position the user left.
    if (!window) {
        window = settings ? new AuxiliaryWindow(QStringLiteral("Parlo — 設定"), settingsContentSize)
                          : new AuxiliaryWindow(QStringLiteral("Parlo — 翻訳"), translationContentSize);
        window->setObjectName(settings ? QStringLiteral("parlo.settings") : QStringLiteral("parlo.translation"));
        window->setMinimumSize(settings ? settingsMinimumSize : translationMinimumSize);
        placeBesideMainWindow(*window);
        connect(window, &AuxiliaryWindow::closing, this,
                settings ? &AppWindows::settingsWindowClosing : &AppWindows::translationWindowClosing);
    }
    // Contents dropped on an earlier close are rebuilt here. Without a builder the window stays
    // empty.
    if (!window->content()) {
        const std::function<QWidget*()>& build = settings ? contents_.settings : contents_.translation;
        if (build)
            window->setContent(build());
    }
    if (settings && hooks_.refreshCapabilities)
        hooks_.refreshCapabilities();
    bringForward(window);
}

void AppWindows::placeBesideMainWindow(QWidget& window) const
{
    // The screen is taken from the main window when one exists, else from the new window itself.
    const std::optional<QRect> visible = visibleFrame(window_ ? window_.data() : &window);
    // A missing, hidden or minimised main window, or no screen, means the new window is centred
    // instead.
    if (!window_ || !window_->isVisible() || window_->isMinimized() || !visible) {
        centre(window, visible);
        return;
    }
    window.move(besideFrame(window_->frameGeometry(), window.size(), *visible));
}

void AppWindows::showOnboarding()
{
    if (!onboardingWindow_) {
        auto* window = new AuxiliaryWindow(ui::ViewTexts::guideTitle, onboardingContentSize);
        window->setObjectName(QStringLiteral("parlo.onboarding"));
        window->setFixedSize(onboardingContentSize);
        window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        // The close action holds a QPointer, so calling it after the window is gone does nothing.
        QPointer<AuxiliaryWindow> guarded(window);
        if (contents_.onboarding)
            window->setContent(contents_.onboarding([guarded] {
                if (guarded)
                    guarded->close();
            }));
        centre(*window, visibleFrame(window));
        // Closing the guide releases it through finishOnboarding, so the next showOnboarding
        // builds a new one.
        connect(window, &AuxiliaryWindow::closing, this, &AppWindows::finishOnboarding);
        onboardingWindow_ = window;
    }
    bringForward(onboardingWindow_);
}

void AppWindows::finishOnboarding()
{
    if (hooks_.finishOnboarding)
        hooks_.finishOnboarding();
    // The member is cleared before deleteLater, so a guide requested again before the deletion
    // runs is built anew. Deletion is deferred because this runs from the window's own closing
    // signal.
    if (AuxiliaryWindow* window = onboardingWindow_) {
        onboardingWindow_ = nullptr;
        window->setContent(nullptr);
        window->deleteLater();
    }
}

void AppWindows::moveToApplications()
{
    // With no isIdle hook the session counts as idle.
    if (hooks_.isIdle && !hooks_.isIdle())
        return;
    if (hooks_.offerMoveToApplications)
        hooks_.offerMoveToApplications();
}

// ----- Closing -------------------------------------------------------------------------

void AppWindows::mainWindowClosing()
{
    // Ends every pane and restores the undocked frame, so the next showing starts with no pane.
    notifications_.postSettingsClosed();
    closeAuxiliaryWindows();
    if (hooks_.clearTranslation)
        hooks_.clearTranslation();
    navigation_.pane.set(std::nullopt);
    leaveDockedLayout();
}

void AppWindows::settingsWindowClosing()
{
    notifications_.postSettingsClosed();
    // Content is dropped but the window is kept. The pane falls back to translation only if that
    // window is still shown.
    settingsWindow_->setContent(nullptr);
    navigation_.pane.set(isShown(translationWindow_) ? std::optional(AuxiliaryPane::translation) : std::nullopt);
}

void AppWindows::translationWindowClosing()
{
    if (hooks_.clearTranslation)
        hooks_.clearTranslation();
    // Mirrors settingsWindowClosing, and also clears the translation.
    translationWindow_->setContent(nullptr);
    navigation_.pane.set(isShown(settingsWindow_) ? std::optional(AuxiliaryPane::settings) : std::nullopt);
}

} // namespace parlo::app
