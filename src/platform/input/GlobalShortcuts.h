#pragma once

#include "core/Expected.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace parlo::platform {

// Which registration an event belongs to: a four-character signature naming the owner
// and the owner's serial number of that registration (0 is never used).
struct HotKeyID {
    quint32 signature = 0;
    quint32 id = 0;

    bool operator==(const HotKeyID&) const = default;
};

// A four-character code as a number ('PLPL').
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}

enum class HotKeyEventKind {
    pressed,
    released,
};

// A handler's answer: `handled` ends the delivery of the event, `notHandled` passes it
// on to the handler installed before this one.
enum class HotKeyEventStatus {
    handled,
    notHandled,
};

// Why a key could not be registered.
struct GlobalShortcutError {
    enum class Kind {
        unavailable, // this desktop delivers no global keys to applications
        keyNotOnKeyboard, // no key of the keyboard map produces the key symbol
        taken, // another application holds the combination
    };

    Kind kind = Kind::unavailable;
    // For `unavailable`: a Japanese sentence for the user saying why and what to do.
    QString message;

    bool operator==(const GlobalShortcutError&) const = default;
};

// Modifier-flag changes and key presses of the whole keyboard, for a shortcut that is a
// lone modifier (the Fn/🌐 key): event type (10 key down, 12 flags changed), key code
// and modifier flags in the stored combination format (KeyModifier bits).
struct ModifierKeyEvent {
    int type = 0;
    quint16 keyCode = 0;
    quint64 flags = 0;
};

// System-wide shortcuts: key combinations that reach Parlo whichever application has
// the keyboard focus. Each registered key reports presses and releases with the
// registration's id; every event is offered to the installed handlers, the most recently
// installed first, until one handles it. An event may carry the id of a registration
// that has since been removed (a key released after its registration changed):
// handlers recognise their own current ids and pass other events on.
//
// Contract: main thread only. Handlers run on the main thread from the event loop, never
// inside a call of this interface; a handler may register and unregister keys.
class GlobalShortcuts {
public:
    using Handler = std::function<HotKeyEventStatus(HotKeyEventKind kind, HotKeyID id)>;
    using ModifierHandler = std::function<void(const ModifierKeyEvent& event)>;

    virtual ~GlobalShortcuts() = default;

    // Empty when keys can be registered here; otherwise why not, for the user.
    virtual QString unavailableReason() = 0;

    // Installs a handler for events of the listed kinds and returns its token (never
    // 0). Fails only with `unavailable`.
    core::Expected<quint64, GlobalShortcutError> installHandler(QList<HotKeyEventKind> kinds, Handler handler);
    void removeHandler(quint64 token);

    // Registers the key with this X11-style key symbol and modifier mask (Shift 0x1,
    // Control 0x4, Mod1 0x8, Mod4 0x40) under `id`, and returns its token (never 0).
    // Caps Lock and Num Lock do not change a key. A held key reports one press and one
    // release where the desktop can tell repeats apart; repeated presses without a
    // release may still come.
    virtual core::Expected<quint64, GlobalShortcutError> registerKey(quint32 keySym, quint32 modifiers, HotKeyID id) = 0;
    virtual void unregisterKey(quint64 token) = 0;

    // Empty when a lone-modifier shortcut (the Fn key) can be watched here; otherwise
    // why not, for the user. The settings offer the Fn key only when it is empty.
    virtual QString modifierMonitorUnavailableReason() = 0;
    // Starts watching modifier changes and key presses for a lone-modifier shortcut and
    // returns the monitor's token, or the Japanese reason why this desktop cannot.
    virtual core::Expected<quint64, QString> startModifierMonitor(ModifierHandler handler) = 0;
    virtual void stopModifierMonitor(quint64 token) = 0;
    // The modifier flags held right now (KeyModifier bits).
    virtual quint64 currentModifierFlags() = 0;

protected:
    // Offers an event to the handlers, newest first.
    void dispatch(HotKeyEventKind kind, HotKeyID id);

private:
    struct InstalledHandler {
        quint64 token;
        QList<HotKeyEventKind> kinds;
        Handler handler;
    };

    std::vector<InstalledHandler> handlers_;
    quint64 nextHandlerToken_ = 0;
};

// The text for a desktop session that gives applications no global keys (Wayland).
QString waylandShortcutsUnavailableText();
// The text for a Fn/🌐 key that never reaches applications on this desktop.
QString functionKeyUnavailableText();

} // namespace parlo::platform
