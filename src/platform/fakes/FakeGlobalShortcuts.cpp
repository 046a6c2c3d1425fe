/*
 * Stands in for the system's global hotkeys and lone-modifier monitor so that tests can drive
 * them. Registrations live in a list of token, key and id. `press` looks up that list, remembers
 * the held key and dispatches under the registered id, and `release` dispatches only for that held
 * key. The modifier monitor keeps one handler, which the latest start token can stop.
 */
#include "platform/fakes/FakeGlobalShortcuts.h"

#include <algorithm>

namespace parlo::platform {

core::Expected<quint64, GlobalShortcutError> FakeGlobalShortcuts::registerKey(quint32 keySym, quint32 modifiers, HotKeyID id)
{
    // A non-empty `unavailable` is checked first, so it wins over a taken or duplicate key.
    if (!unavailable.isEmpty())
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::unavailable, unavailable});
    const Key key{keySym, modifiers};
    // A combination this fake already holds is refused like one in `taken`, so the same key cannot
    // be registered twice.
    const bool own = std::ranges::any_of(registered_, [&](const Registered& r) { return r.key == key; });
    if (own || taken.contains(key))
        return core::unexpected(GlobalShortcutError{GlobalShortcutError::Kind::taken, {}});
    // Tokens are pre-incremented from 0, so the first is 1 and none is 0.
    registered_.append({++nextToken_, key, id});
    return nextToken_;
}

void FakeGlobalShortcuts::unregisterKey(quint64 token)
{
    registered_.removeIf([token](const Registered& r) { return r.token == token; });
}

bool FakeGlobalShortcuts::press(Key key)
{
    // With duplicates refused at registration, at most one entry can match a key.
    const auto found = std::ranges::find(registered_, key, &Registered::key);
    if (found == registered_.end())
        return false;
    held_ = std::pair{key, found->id};
    dispatch(HotKeyEventKind::pressed, found->id);
    return true;
}

void FakeGlobalShortcuts::release(Key key)
{
    // A release of any key other than the held one is ignored, so a press that matched nothing
    // yields no release event.
    if (!held_ || held_->first != key)
        return;
    const HotKeyID id = held_->second;
    // The held key is cleared before dispatch, so a handler that presses again starts from no held
    // key.
    held_.reset();
    dispatch(HotKeyEventKind::released, id);
}

core::Expected<quint64, QString> FakeGlobalShortcuts::startModifierMonitor(ModifierHandler handler)
{
    if (!modifierMonitorUnavailable.isEmpty())
        return core::unexpected(modifierMonitorUnavailable);
    ++modifierMonitorStarts_;
    modifierHandler_ = std::move(handler);
    // Each start gets a fresh token, so stopping with a token from an earlier start leaves the
    // current handler running.
    return ++modifierToken_;
}

void FakeGlobalShortcuts::stopModifierMonitor(quint64 token)
{
    if (token == modifierToken_)
        modifierHandler_ = nullptr;
}

void FakeGlobalShortcuts::sendModifierEvent(const ModifierKeyEvent& event)
{
    // The handler is copied first, so a handler that stops the monitor does not destroy the
    // function it is running in.
    if (const ModifierHandler handler = modifierHandler_)
        handler(event);
}

} // namespace parlo::platform
