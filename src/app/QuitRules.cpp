/*
 * Decides whether a quit may go ahead: quitAnswer judges the present state, and confirmQuit acts
 * on it, waiting for the clipboard restore when one is pending and judging again with
 * quitAfterRestore afterwards.
 */
#include "app/QuitRules.h"

#include "app/Logging.h"

namespace parlo::app {

QString quitBusyText()
{
    return QStringLiteral("処理が終わってから終了・更新できます。録音中はキーを離して終了してください。");
}

// A move's relaunch wins over everything: e.g. recording with a restore pending still gives now,
// and without the relaunch refuse.
QuitAnswer quitAnswer(bool relaunchingAfterMove, VoicePhase phase, bool clipboardRestorePending)
{
    if (relaunchingAfterMove)
        return QuitAnswer::now;
    if (phase != VoicePhase::idle)
        return QuitAnswer::refuse;
    return clipboardRestorePending ? QuitAnswer::afterRestore : QuitAnswer::now;
}

bool quitAfterRestore(bool shellAlive, VoicePhase phase)
{
    return !shellAlive || phase == VoicePhase::idle;
}

QCoro::Task<bool> confirmQuit(QuitHooks hooks)
{
    // With the shell gone there is nothing to protect.
    if (!hooks.shell.alive())
        co_return true;
    // Taken before any wait, so a later refusal writes to the line of this run.
    const std::function<void(const QString&)> setStatus = hooks.statusNow();
    switch (quitAnswer(hooks.relaunchingAfterMove(), hooks.phase(), hooks.clipboardRestorePending())) {
    case QuitAnswer::now:
        co_return true;
    case QuitAnswer::refuse:
        qCDebug(appLog, "quit refused: the session is busy");
        setStatus(quitBusyText());
        co_return false;
    case QuitAnswer::afterRestore:
        break;
    }
    qCDebug(appLog, "quit waits for the clipboard to be restored");
    co_await hooks.awaitClipboardRestore();
    VoicePhase phase = VoicePhase::idle;
    // The phase is read only when the shell is still alive; otherwise it stays idle and the quit
    // goes ahead.
    const bool shellAlive = hooks.shell.apply([&] { phase = hooks.phase(); });
    if (quitAfterRestore(shellAlive, phase))
        co_return true;
    setStatus(quitBusyText());
    co_return false;
}

} // namespace parlo::app
