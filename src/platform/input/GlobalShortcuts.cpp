/*
 * Keeps the list of installed handlers and offers each event to them, newest first, until one
 * handles it. A handler's token comes from a per-object counter. Delivery tolerates handlers that
 * change the list while they run.
 */
#include "platform/input/GlobalShortcuts.h"

#include <algorithm>

namespace parlo::platform {

core::Expected<quint64, GlobalShortcutError> GlobalShortcuts::installHandler(QList<HotKeyEventKind> kinds, Handler handler)
{
    // The concrete desktop's non-empty reason refuses every install.
    if (const QString reason = unavailableReason(); !reason.isEmpty())
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::unavailable, reason});
    // Pre-increment makes the first token 1. Tokens are not reused after removal.
    const quint64 token = ++nextHandlerToken_;
    handlers_.push_back({token, std::move(kinds), std::move(handler)});
    return token;
}

void GlobalShortcuts::removeHandler(quint64 token)
{
    // An unknown token does nothing.
    std::erase_if(handlers_, [token](const InstalledHandler& h) { return h.token == token; });
}

void GlobalShortcuts::dispatch(HotKeyEventKind kind, HotKeyID id)
{
    // A handler may install or remove handlers: walk a snapshot of the tokens and skip
    // those removed meanwhile.
    std::vector<quint64> order;
    // The reverse walk gives the newest-first order. Handlers that do not list this kind are left
    // out.
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        if (it->kinds.contains(kind))
            order.push_back(it->token);
    }
    for (const quint64 token : order) {
        // Each token is looked up again, because an earlier handler may have removed it.
        const auto found = std::ranges::find(handlers_, token, &InstalledHandler::token);
        if (found == handlers_.end())
            continue;
        const Handler handler = found->handler; // the handler may remove itself
        // notHandled passes the event on to the next older handler.
        if (handler(kind, id) == HotKeyEventStatus::handled)
            return;
    }
}

QString waylandShortcutsUnavailableText()
{
    return QStringLiteral("このデスクトップ（Wayland）では、ほかのアプリの中で押したショートカットを Parlo が受け取れません。"
                          "Parlo の画面やメニューから操作してください。");
}

QString functionKeyUnavailableText()
{
    return QStringLiteral("Fn / 地球儀 キーはこのデスクトップではアプリに届かないため、録音キーに使えません。"
                          "設定で別のキーを選んでください。");
}

} // namespace parlo::platform
