#pragma once

#include "core/Lifetime.h"
#include "session/VoicePhase.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

// Whether Parlo may quit now. A quit is refused while a session is not idle (the status
// line says why), waits for the user's clipboard to be given back after a paste, and
// always goes ahead when it hands over to a copy moved into place.
namespace parlo::app {

// Set as the status when a quit is refused.
QString quitBusyText();

enum class QuitAnswer {
    now,
    afterRestore, // wait for the clipboard restore, then decide again
    refuse,
};

QuitAnswer quitAnswer(bool relaunchingAfterMove, VoicePhase phase, bool clipboardRestorePending);
// The answer once the restore has run: a new session started meanwhile refuses; a
// shell that is gone lets the application end.
bool quitAfterRestore(bool shellAlive, VoicePhase phase);

// What one quit request reads and does, as closures of the shell.
struct QuitHooks {
    core::LifetimeWatch shell; // once the shell is gone, nothing else is called
    std::function<bool()> relaunchingAfterMove;
    std::function<VoicePhase()> phase;
    std::function<bool()> clipboardRestorePending;
    std::function<QCoro::Task<void>()> awaitClipboardRestore;
    // The status line as the run current now writes it; taken before the wait, so a
    // refusal after it leaves the line of a take begun meanwhile alone.
    std::function<std::function<void(const QString&)>()> statusNow;
};

// The one quit rule for every way of quitting: true when the application may end now.
// A refusal sets the busy text as the status. A request that waits for the restore
// answers once, when the restore has run; the event loop keeps running meanwhile.
QCoro::Task<bool> confirmQuit(QuitHooks hooks);

} // namespace parlo::app
