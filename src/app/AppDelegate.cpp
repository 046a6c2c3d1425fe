/*
 * Builds the shell from the dependencies it is given and fills the launch slots, which launch then
 * runs in the order of LaunchStep. The single-instance step is the only one that can stop the run;
 * a stop there makes launch report false. After that, the HUD and status item follow model
 * signals: refreshHUDContent copies the model's session values into the panel. Quit events of the
 * application object are caught here and sent to the quit rule.
 */
#include "app/AppDelegate.h"

#include "app/SingleInstance.h"
#include "session/AppModel.h"
#include "updates/AppUpdates.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace parlo::app {
// When no exit function is given, exit_ falls back to QCoreApplication::exit. The recording key
// asks the desktop layer whether accessibility is trusted each time it needs to know.
AppDelegate::AppDelegate(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , model_(dependencies.model)
    , shortcuts_(dependencies.shortcuts)
    , keyMonitor_(dependencies.keyMonitor)
    , singleInstance_(dependencies.singleInstance)
    , updates_(dependencies.updates)
    , exit_(dependencies.exit ? std::move(dependencies.exit) : [](int status) { QCoreApplication::exit(status); })
    , hotkey_(dependencies.shortcuts, [this] { return model_.desktop.isAccessibilityTrusted(); })
    , translateHotkey_(dependencies.shortcuts)
    , replyHotkey_(dependencies.shortcuts)
    , appearance_(dependencies.colorScheme)
{
    // Only the slots are filled here; nothing runs until launch is called, so the composition code
    // can still fill its own slots in between.
    installLaunchSteps();
    // Every quit request of the application object goes through the quit rule.
    if (qApp)
        qApp->installEventFilter(this);
}

// The filter is removed so that the application object stops handing events to a delegate that no
// longer exists.
AppDelegate::~AppDelegate()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// MARK: Launch

void AppDelegate::installLaunchSteps()
{
    // Adapts a void member function into a launch step that always lets the sequence go on.
    const auto step = [this](void (AppDelegate::*run)()) {
        return [this, run] {
            (this->*run)();
            return LaunchFlow::next;
        };
    };
    launchSteps_.set(LaunchStep::singleInstance, [this] { return claimSingleInstance(); });
    launchSteps_.set(LaunchStep::hudPanel, step(&AppDelegate::createHUD));
    launchSteps_.set(LaunchStep::escapeMonitors, [this] {
        // The monitor reads the phase when it needs it and cancels through the model, so it keeps
        // no copy of the session.
        escapeMonitor_ = std::make_unique<EscapeMonitor>(
            keyMonitor_, [this] { return model_.phase.get(); }, [this] { model_.cancelOperation(); });
        // Applied at once, so the monitor matches the phase at launch instead of waiting for the
        // next visual change.
        updateAbortMonitors();
        return LaunchFlow::next;
    });
    launchSteps_.set(LaunchStep::statusItem, step(&AppDelegate::createStatusItem));
    launchSteps_.set(LaunchStep::shortcutsAndHooks, step(&AppDelegate::installShortcutsAndHooks));
    // Without an update layer this slot stays empty, and the sequence skips it.
    if (updates_) {
        launchSteps_.set(LaunchStep::updates, [this] {
            updates_->start();
            return LaunchFlow::next;
        });
    }
    launchSteps_.set(LaunchStep::recognizerWarmUp, step(&AppDelegate::warmUpRecognizer));
}

bool AppDelegate::launch()
{
    return launchSteps_.run() != LaunchStep::singleInstance;
}

LaunchFlow AppDelegate::claimSingleInstance()
{
    if (!singleInstance_)
        return LaunchFlow::next;
    // previousCopy is passed so that a copy handing over after a move is not taken for another
    // running Parlo. Otherwise the process exits with 0 and the launch stops.
    if (singleInstance_->claim(previousCopy) == SingleInstance::Claim::anotherRunning) {
        exit_(0);
        return LaunchFlow::stop;
    }
    // A later start brings this copy forward.
    connect(singleInstance_, &SingleInstance::activateRequested, this, [this] {
        // The function is copied before the call, so it stays alive even if showWindow is
        // reassigned while it runs.
        if (const auto show = showWindow)
            show();
    });
    return LaunchFlow::next;
}

void AppDelegate::createHUD()
{
    hud_ = std::make_unique<HUDPanel>(hudPresentation_);
    // The view follows the model; while the text grows or the clock ticks, the panel
    // follows the screen under the pointer.
    for (auto signal : {&AppModel::sessionChanged, &AppModel::resultChanged, &AppModel::microphonesChanged,
                        &AppModel::settingsChanged})
        connect(&model_, signal, this, &AppDelegate::refreshHUDContent);
    // The first refresh shows the current state without waiting for a model signal.
    refreshHUDContent();
}

void AppDelegate::refreshHUDContent()
{
    // Does nothing until createHUD has run.
    if (!hud_)
        return;
    ui::RecordingHUDState state;
    state.phase = model_.phase.get();
    state.isCancelling = model_.isCancelling.get();
    state.elapsed = model_.elapsed.get();
    state.busyNotice = model_.busyNotice.get();
    state.hudShowsText = model_.hudShowsText.get();
    state.lastPasteSucceeded = model_.lastPasteSucceeded.get();
    state.microphoneGap = model_.microphoneGap.get();
    const auto& reading = model_.microphoneReading.get();
    // A missing reading counts as not interrupted.
    state.microphoneReadingInterrupted = reading && reading->state == MicrophoneReading::State::interrupted;
    state.transcript = model_.transcript.get();
    state.recognitionPreview = model_.recognitionPreview.get();
    state.polishPreview = model_.polishPreview.get();
    state.stopHint = model_.stopHint();
    state.activeMicrophoneName = model_.activeMicrophoneName();
    hud_->setContent(state);
    // The panel is placed again only when the elapsed time or the transcript changed. hudElapsed_
    // starts at −1, so the first refresh places it for any non-negative elapsed time.
    if (state.elapsed != hudElapsed_ || state.transcript != hudTranscript_) {
        hudElapsed_ = state.elapsed;
        hudTranscript_ = state.transcript;
        hud_->placeHUD();
    }
}

void AppDelegate::createStatusItem()
{
    // The status item's actions may outlive the delegate; through the guarded pointer they do
    // nothing once it is gone.
    const QPointer<AppDelegate> self(this);
    StatusItem::Actions actions;
    actions.toggleRecording = [self] {
        if (self)
            self->model_.toggleRecording(true);
    };
    actions.showWindow = [self] {
        if (self && self->showWindow)
            self->showWindow();
    };
    actions.translateSelection = [self] {
        if (self)
            self->model_.handleTranslateHotkey();
    };
    actions.quit = [self] {
        if (self)
            self->requestQuit();
    };
    item_ = std::make_unique<StatusItem>(std::move(actions));
    // Whether "open" shows is decided now, so showWindow must be set before the status-item slot
    // runs.
    item_->openAction()->setVisible(bool(showWindow));
    // Without a tray the windows are the only way back to Parlo: closing the last one
    // quits (through the quit rule), and a second start brings the running copy forward.
    QApplication::setQuitOnLastWindowClosed(!item_->isShown());
}

void AppDelegate::warmUpRecognizer()
{
    // The recogniser is prepared only while it is not ready and no session runs. Window reading is
    // warmed up on every launch.
    if (!model_.ready.get() && model_.phase.get() == VoicePhase::idle)
        model_.prepareRecognizer();
    model_.warmUpWindowReading();
}

} // namespace parlo::app
