/*
 * Registers the recording shortcut and the press-only shortcuts with the platform's
 * global-shortcut layer and turns its events into the callbacks. Each registration first drops the
 * previous one, draws a new identifier from a process-wide counter for its kind, installs an event
 * handler, then grabs the key by X11 keysym and modifier mask; any failure undoes all of it.
 * Events are matched on signature and identifier, so those of an earlier registration go on as not
 * handled. The Fn key takes another path: a modifier monitor whose events FnHotKeyState turns into
 * press, release or cancel actions.
 */
#include "app/HotKey.h"

#include "app/Logging.h"
#include "shortcuts/KeyCodes.h"

#include <limits>

namespace parlo::app {
namespace {

using platform::GlobalShortcutError;
using platform::HotKeyEventKind;
using platform::HotKeyEventStatus;
using platform::HotKeyID;

// One serial counter per kind of key for the whole process, so no two registrations of
// one signature ever share an id.
quint32 recordingCounter = 0;
quint32 translateCounter = 0;
quint32 replyCounter = 0;

// The registration failed: logged, and the desktop's reason when it delivers no keys.
QString problemOf(const GlobalShortcutError& error)
{
    // The reason for any kind other than unavailable or taken.
    const char* reason = "not on the keyboard";
    if (error.kind == GlobalShortcutError::Kind::unavailable)
        reason = "no global keys on this desktop";
    else if (error.kind == GlobalShortcutError::Kind::taken)
        reason = "taken by another application";
    qCWarning(appLog, "a global shortcut could not be registered: %s", reason);
    // Only an unavailable desktop yields a problem for the user; a taken key or a missing one
    // returns empty.
    return error.kind == GlobalShortcutError::Kind::unavailable ? error.message : QString();
}

// Does nothing when the callback is empty.
void call(const std::function<void()>& callback)
{
    // A copy: the callback may replace itself.
    if (const std::function<void()> f = callback)
        f();
}

} // namespace

// With the counter at 41 it becomes and returns 42; at 4294967295 it wraps to 1. Skipping 0
// matters because 0 is what unregister leaves in each identifier_, so no event can match a dropped
// registration.
quint32 takeNextIdentifier(quint32& counter)
{
    counter = counter == std::numeric_limits<quint32>::max() ? 1 : counter + 1;
    return counter;
}

// MARK: HotKey

HotKey::HotKey(platform::GlobalShortcuts& shortcuts, std::function<bool()> accessibilityTrusted)
    : shortcuts_(shortcuts)
    , accessibilityTrusted_(std::move(accessibilityTrusted))
{
}

// The handlers and monitor capture `this`, so they must be removed before the object goes.
HotKey::~HotKey()
{
    unregister();
}

HotKeyRegistration HotKey::registerHotKey(HotKeyShortcut shortcut, RecordingMode mode, const std::optional<KeyCombo>& combo)
{
    // The old registration goes first, so a failure below leaves nothing registered and the new
    // identifier supersedes the old one.
    unregister();
    // Not live, with no problem to show.
    if (shortcut == HotKeyShortcut::custom && !combo)
        return {};
    // Drawn before the Fn branch so that the monitor's closure captures it as well.
    identifier_ = takeNextIdentifier(recordingCounter);
    if (shortcut == HotKeyShortcut::function)
        return installFunctionKeyMonitors(mode);

    // Both kinds are wanted: the recording key reports its release too.
    const auto handler = shortcuts_.installHandler({HotKeyEventKind::pressed, HotKeyEventKind::released},
                                                   [this](HotKeyEventKind kind, HotKeyID id) { return handleHotKeyEvent(kind, id); });
    if (!handler) {
        unregister();
        return {false, problemOf(handler.error())};
    }
    handler_ = *handler;

    // The preset's key is used for every shortcut but custom.
    const ShortcutKey key = shortcut == HotKeyShortcut::custom ? combo->key() : *presetKey(shortcut);
    const std::optional<quint32> keySym = x11KeySym(key.keyCode);
    // A key code with no X11 keysym fails without a problem for the user.
    if (!keySym) {
        unregister();
        return {};
    }
    // Registered under the pair that handleHotKeyEvent compares.
    const auto registered = shortcuts_.registerKey(*keySym, x11ModifierMask(key.modifiers), {signature, identifier_});
    if (!registered) {
        unregister();
        return {false, problemOf(registered.error())};
    }
    // Set last: handleHotKeyEvent ignores every event while key_ is 0.
    key_ = *registered;
    return {true, {}};
}

HotKeyRegistration HotKey::installFunctionKeyMonitors(RecordingMode mode)
{
    // Asked only when a check was given; an untrusted process gets a failure without a problem
    // text.
    if (accessibilityTrusted_ && !accessibilityTrusted_()) {
        unregister();
        return {};
    }
    // Captured by value; handleMonitoredEvent compares it with identifier_, so a monitor left over
    // from an earlier registration is ignored.
    const quint32 registration = identifier_;
    // The state starts from the modifier flags held at this moment.
    fnState_ = FnHotKeyState::installed(registration, mode, shortcuts_.currentModifierFlags());
    const auto monitor = shortcuts_.startModifierMonitor(
        [this, registration](const platform::ModifierKeyEvent& event) { handleMonitoredEvent(event, registration); });
    if (!monitor) {
        qCWarning(appLog, "the Fn key cannot be watched");
        unregister();
        // Unlike key failures, the monitor's error is always passed on as the problem.
        return {false, monitor.error()};
    }
    monitor_ = *monitor;
    return {true, {}};
}

void HotKey::unregister()
{
    // The identifier is cleared first so that events arriving during the teardown match nothing.
    identifier_ = 0;
    isDown_ = false;
    fnState_ = {};
    // std::exchange zeroes each handle before releasing it, so a second call releases nothing
    // twice.
    if (monitor_ != 0)
        shortcuts_.stopModifierMonitor(std::exchange(monitor_, 0));
    if (key_ != 0)
        shortcuts_.unregisterKey(std::exchange(key_, 0));
    if (handler_ != 0)
        shortcuts_.removeHandler(std::exchange(handler_, 0));
}

HotKeyEventStatus HotKey::handleHotKeyEvent(HotKeyEventKind kind, HotKeyID id)
{
    // Left to other handlers: another signature, an earlier identifier, or no key grabbed.
    if (key_ == 0 || id.signature != signature || id.id != identifier_)
        return HotKeyEventStatus::notHandled;
    if (kind == HotKeyEventKind::pressed) {
        if (isDown_)
            return HotKeyEventStatus::handled; // the key repeats while held
        isDown_ = true;
        call(onPress);
    } else {
        // A release without a press is swallowed but still reported as handled.
        if (!isDown_)
            return HotKeyEventStatus::handled;
        // The state changes before the callback, so a callback sees it already updated.
        isDown_ = false;
        call(onRelease);
    }
    return HotKeyEventStatus::handled;
}

void HotKey::handleMonitoredEvent(const platform::ModifierKeyEvent& event, quint32 registration)
{
    // An event from a monitor of an earlier registration.
    if (registration != identifier_)
        return;
    // One event can yield several actions, run in order.
    const auto actions = fnState_.handleFnEvent(event.type, event.keyCode, event.flags, registration);
    for (const FnHotKeyAction action : actions) {
        if (identifier_ != registration)
            return; // a callback re-registered the key
        switch (action) {
        case FnHotKeyAction::press:
            call(onPress);
            break;
        case FnHotKeyAction::release:
            call(onRelease);
            break;
        case FnHotKeyAction::cancel:
            call(onCancel);
            break;
        }
    }
}

// MARK: PressHotKey

PressHotKey::PressHotKey(platform::GlobalShortcuts& shortcuts, quint32 signature)
    : shortcuts_(shortcuts)
    , signature_(signature)
{
}

PressHotKey::~PressHotKey()
{
    unregister();
}

// The same teardown as HotKey::unregister, without a monitor or Fn state.
void PressHotKey::unregister()
{
    identifier_ = 0;
    if (key_ != 0)
        shortcuts_.unregisterKey(std::exchange(key_, 0));
    if (handler_ != 0)
        shortcuts_.removeHandler(std::exchange(handler_, 0));
}

// `counter` is the kind's own process-wide counter, so the two subclasses number their
// registrations apart.
HotKeyRegistration PressHotKey::registerKey(bool off, const std::optional<ShortcutKey>& key, quint32& counter)
{
    unregister();
    // Off is checked before the key, so an absent key counts as success when off.
    if (off)
        return {true, {}};
    // A custom shortcut without a combination: not live, no problem.
    if (!key)
        return {};
    identifier_ = takeNextIdentifier(counter);

    // Presses only; releases of this key reach no handler here.
    const auto handler = shortcuts_.installHandler(
        {HotKeyEventKind::pressed}, [this](HotKeyEventKind kind, HotKeyID id) { return handleHotKeyEvent(kind, id); });
    if (!handler) {
        unregister();
        return {false, problemOf(handler.error())};
    }
    handler_ = *handler;
    const std::optional<quint32> keySym = x11KeySym(key->keyCode);
    if (!keySym) {
        unregister();
        return {};
    }
    const auto registered = shortcuts_.registerKey(*keySym, x11ModifierMask(key->modifiers), {signature_, identifier_});
    if (!registered) {
        unregister();
        return {false, problemOf(registered.error())};
    }
    key_ = *registered;
    return {true, {}};
}

// The kind is not checked: only presses were subscribed.
HotKeyEventStatus PressHotKey::handleHotKeyEvent(HotKeyEventKind, HotKeyID id)
{
    if (key_ == 0 || id.signature != signature_ || id.id != identifier_)
        return HotKeyEventStatus::notHandled;
    call(onPress);
    return HotKeyEventStatus::handled;
}

HotKeyRegistration TranslateHotKey::registerTranslateHotKey(TranslateShortcut shortcut, const std::optional<KeyCombo>& combo)
{
    // Custom without a combination gives no key, which registerKey reports as a failure.
    const std::optional<ShortcutKey> key
        = shortcut == TranslateShortcut::custom ? (combo ? std::optional(combo->key()) : std::nullopt) : presetKey(shortcut);
    return registerKey(shortcut == TranslateShortcut::off, key, translateCounter);
}

HotKeyRegistration ReplyHotKey::registerReplyHotKey(ReplyShortcut shortcut, const std::optional<KeyCombo>& combo)
{
    const std::optional<ShortcutKey> key
        = shortcut == ReplyShortcut::custom ? (combo ? std::optional(combo->key()) : std::nullopt) : presetKey(shortcut);
    return registerKey(shortcut == ReplyShortcut::off, key, replyCounter);
}

} // namespace parlo::app
