#include "app/AppDelegate.h"

#include "app/Logging.h"
#include "app/QuitRules.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "session/AppModel.h"
#include "updates/AppUpdates.h"

#include <QCoreApplication>
#include <QEvent>

namespace parlo::app {

// MARK: Visual state

void AppDelegate::updateVisualState()
{
    // The recogniser's ready line promises the recording key; while the key is not live
    // its failure stays on the status line instead.
    const bool keyFails = !model_.hotkeyReady.get() && !hotkeyFailure_.isEmpty();
    const bool failureShown = keyFails && model_.showShellNoticeOverReadyLine(hotkeyFailure_);
    if (!failureShown && fallbackNotePending_ && model_.showShellNoticeOverReadyLine(keyNotice_))
        fallbackNotePending_ = false;
    updateAbortMonitors();
    if (updates_)
        updates_->sessionStateChanged();
    const VoicePhase phase = model_.phase.get();
    if (item_)
        item_->apply(statusMenuState(phase, model_.shortcutLabel()));
    if (model_.showsWindowCaptureGlow())
        screenGlow_.showScreenGlow();
    else
        screenGlow_.hideScreenGlow();
    if (hud_) {
        refreshHUDContent();
        hud_->update(phase, model_.hudShowsText.get(), model_.isCancelling.get(), model_.transcript.get(),
                     model_.busyNotice.get(), model_.preparesModelOnly());
    }
}

void AppDelegate::updateAbortMonitors()
{
    if (escapeMonitor_)
        escapeMonitor_->update(wantsAbortMonitors(model_.phase.get(), model_.isCancelling.get()));
}

// MARK: Quitting

QCoro::Task<bool> AppDelegate::shouldTerminate()
{
    // Taken now: the model outlives the shell, but the closure is read only once.
    const auto awaitRestore = model_.desktop.awaitClipboardRestore;
    return confirmQuit({
        .shell = lifetime_.watch(),
        .relaunchingAfterMove = [this] { return relaunchingAfterMove_; },
        .phase = [this] { return model_.phase.get(); },
        .clipboardRestorePending = [this] { return model_.desktop.clipboardRestorePending(); },
        .awaitClipboardRestore = [awaitRestore] { return awaitRestore(); },
        .statusNow = [this] { return model_.shellNoticeForCurrentRun(); },
    });
}

void AppDelegate::requestQuit()
{
    // One answer at a time: a request while another waits for the clipboard joins it.
    if (quitInProgress_)
        return;
    quitInProgress_ = true;
    // Ends by itself: once the shell is gone nothing holds the application back.
    core::spawn([lifetime = lifetime_.watch(), delegate = this, exit = exit_]() -> QCoro::Task<void> {
        bool allowed = true;
        if (lifetime.alive())
            allowed = co_await delegate->shouldTerminate();
        lifetime.apply([&] { delegate->quitInProgress_ = false; });
        if (allowed)
            exit(0);
    });
}

void AppDelegate::quitForRelaunch()
{
    relaunchingAfterMove_ = true;
    requestQuit();
}

void AppDelegate::terminate()
{
    if (terminating_)
        return;
    terminating_ = true;
    qCDebug(appLog) << "termination asked for in phase" << voicePhaseName(model_.phase.get());
    // Ends by itself, at the latest after the grace time.
    core::spawn([lifetime = lifetime_.watch(), delegate = this, exit = exit_]() -> QCoro::Task<void> {
        constexpr core::Duration poll = core::seconds(0.05);
        const core::Clock::TimePoint deadline = core::Clock::now() + terminationGrace;
        // On every round: a session begun meanwhile goes as well. A cancel under way, or
        // a paste (which cannot be cancelled), is left to end.
        const auto cancelOnceMore = [&] {
            if (!delegate->stillUnwinding() || core::Clock::now() >= deadline)
                return false;
            delegate->model_.cancelOperation();
            return true;
        };
        while (lifetime.apply(cancelOnceMore))
            co_await core::sleepFor(poll);
        lifetime.apply([&] {
            if (delegate->stillUnwinding())
                qCWarning(appLog) << "ending although still in phase"
                                  << voicePhaseName(delegate->model_.phase.get());
        });
        exit(0);
    });
}

bool AppDelegate::stillUnwinding() const
{
    return model_.phase.get() != VoicePhase::idle || model_.isCancelling.get()
        || model_.desktop.clipboardRestorePending();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The application object's own quit (a menu's quit action, the session manager, the
    // last window closed) is decided by the quit rule.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        requestQuit();
        return true;
    }
    return false;
}

} // namespace parlo::app
