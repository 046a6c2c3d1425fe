#pragma once

#include "app/EscapeMonitor.h"
#include "app/HUDPanel.h"
#include "app/HotKey.h"
#include "app/LaunchSequence.h"
#include "app/ScreenGlowController.h"
#include "app/StatusItem.h"
#include "core/Clock.h"
#include "core/Lifetime.h"
#include "ui/hud/HUDPresentation.h"
#include "ui/shared/AppearanceController.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QWidget> // the panels' pointers

#include <functional>
#include <memory>
#include <optional>

namespace parlo {
class AppModel;
class AppUpdates;
namespace platform {
class ColorSchemeProbe;
class GlobalShortcuts;
class KeyMonitor;
} // namespace platform
} // namespace parlo

namespace parlo::app {

class SingleInstance;

// Everything of the application shell that lives for the whole run, around the one
// application model: the three global shortcuts, the status item, the recording HUD,
// the Escape monitors, the screen glow and the appearance; the launch sequence that
// builds them; the visual state that follows the session; and the one quit rule.
//
// Plugging a later piece into the launch: the composition code builds the piece and
// fills its slot before `launch`, e.g.
//     delegate.setLaunchStep(LaunchStep::mainWindow, [&] { windows.create(); return LaunchFlow::next; });
//     delegate.showWindow = [&] { windows.showMainWindow(); };
// The slots run in the order of `LaunchStep`; empty ones are skipped. The window
// actions below are empty until the windows exist: what needs them is left out (the
// status menu has no "Parlo を開く" then).
//
// Contract: main thread only. The model and the layers given at construction outlive
// the delegate.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppModel& model;
        platform::GlobalShortcuts& shortcuts;
        platform::KeyMonitor& keyMonitor;
        platform::ColorSchemeProbe& colorScheme;
        // Null: no check for another running copy (tests).
        SingleInstance* singleInstance = nullptr;
        // Null: no update checks.
        AppUpdates* updates = nullptr;
        // Ends the event loop with this status; by default the application's exit.
        std::function<void(int status)> exit;
    };

    explicit AppDelegate(Dependencies dependencies, QObject* parent = nullptr);
    ~AppDelegate() override;

    // ===== Launch =======================================================================
    void setLaunchStep(LaunchStep step, LaunchSequence::Step run) { launchSteps_.set(step, std::move(run)); }
    // Runs the launch sequence; false when this process is to end at once (another
    // Parlo runs: exit with status 0 without quitting through the quit rule).
    bool launch();
    // The process of a previous copy that handed over to this one after a move (set by
    // the hand-off step): it does not count as another running Parlo.
    std::optional<qint64> previousCopy;

    // ===== What later pieces provide (empty until then) =================================
    std::function<void()> showWindow; // the main window, forward ("Parlo を開く", a second start)
    std::function<void()> showTranslation; // the translation view, forward (the model asks)

    // ===== The session shown outside the windows ========================================
    // Follows the model's visualStateChanged: Escape monitors, update catch-up, status item,
    // glow and HUD.
    void updateVisualState();
    void updateAbortMonitors();

    // ===== Shortcuts ====================================================================
    void applyHotkey();
    void applyTranslateHotkey();
    void applyReplyHotkey();
    void applyAppearance();
    void handleHotkeyCancel();

    // ===== Quitting =====================================================================
    // The one quit rule, for every way the user quits (status menu, main menu, the last
    // window closed without a tray, the session manager): true when the application may
    // end. Refusals set the busy text as the model's status.
    QCoro::Task<bool> shouldTerminate();
    // Asks to quit: runs the rule and ends the event loop when it allows it. Every quit
    // request of the application object arrives here too.
    void requestQuit();
    // The quit for starting the copy moved into place: always allowed.
    void quitForRelaunch();
    // The end a termination signal asks for (a service stop, the desktop's logout,
    // Ctrl+C). Unlike the user's quit it is never refused: what runs is cancelled, the
    // cancellation and a pending clipboard restore get at most `terminationGrace` to
    // unwind, and then the event loop ends whatever still runs. Later calls join it.
    void terminate();
    static constexpr core::Duration terminationGrace = core::seconds(5.0);

    // ===== Parts, for the composition code and tests ====================================
    AppModel& model() const { return model_; }
    HotKey& hotkey() { return hotkey_; }
    TranslateHotKey& translateHotkey() { return translateHotkey_; }
    ReplyHotKey& replyHotkey() { return replyHotkey_; }
    ScreenGlowController& screenGlow() { return screenGlow_; }
    ui::HUDPresentation& hudPresentation() { return hudPresentation_; }
    ui::AppearanceController& appearance() { return appearance_; }
    HUDPanel* hud() const { return hud_.get(); }
    EscapeMonitor* escapeMonitor() const { return escapeMonitor_.get(); }
    StatusItem* statusItem() const { return item_.get(); }
    bool relaunchingAfterMove() const { return relaunchingAfterMove_; }
    // What work of the shell's pieces resumes through after a suspension.
    core::LifetimeWatch lifetime() const { return lifetime_.watch(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installLaunchSteps();
    LaunchFlow claimSingleInstance();
    void createHUD();
    void createStatusItem();
    void installShortcutsAndHooks();
    void warmUpRecognizer();

    bool stillUnwinding() const;
    void refreshHUDContent();
    void setKeyNotice(const QString& notice, bool fallback);

    AppModel& model_;
    platform::GlobalShortcuts& shortcuts_;
    platform::KeyMonitor& keyMonitor_;
    SingleInstance* singleInstance_;
    AppUpdates* updates_;
    std::function<void(int)> exit_;

    HotKey hotkey_;
    TranslateHotKey translateHotkey_;
    ReplyHotKey replyHotkey_;
    ScreenGlowController screenGlow_;
    ui::HUDPresentation hudPresentation_;
    ui::AppearanceController appearance_;
    std::unique_ptr<HUDPanel> hud_;
    std::unique_ptr<EscapeMonitor> escapeMonitor_;
    std::unique_ptr<StatusItem> item_;
    LaunchSequence launchSteps_;
    QString hotkeyFailure_; // the recording key's registration failure, while it lasts
    // What the status line last said about the recording and the translation key (a
    // failure, the Fn key's fallback); replaced once the key in question is live again.
    QString keyNotice_;
    bool keyNoticeIsFallback_ = false;
    bool fallbackNotePending_ = false; // the fallback note is still to replace the ready line
    QString translateKeyNotice_;
    bool relaunchingAfterMove_ = false;
    bool quitInProgress_ = false;
    bool terminating_ = false;
    int hudElapsed_ = -1;
    QString hudTranscript_;
    // Work that outlives a suspension (the quit request, the termination, the wait for a
    // moved copy's hand-over) resumes through a watch of it; last, so it goes first.
    core::LifetimeGuard lifetime_;
};

} // namespace parlo::app
