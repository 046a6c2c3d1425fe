#pragma once

#include "platform/input/GlobalShortcuts.h"
#include "shortcuts/FnHotKeyState.h"
#include "shortcuts/KeyCombo.h"
#include "shortcuts/ShortcutChoices.h"

#include <QString>

#include <functional>
#include <optional>

namespace parlo::app {

// The outcome of registering a shortcut.
struct HotKeyRegistration {
    bool live = false;
    // Why this desktop cannot deliver the chosen key at all (no global keys in this
    // session, the Fn/🌐 key); empty for every other failure.
    QString problem;

    bool operator==(const HotKeyRegistration&) const = default;
};

// The serial number after `counter`, skipping 0 when the 32 bits wrap; stores it.
quint32 takeNextIdentifier(quint32& counter);

// The recording shortcut: one global key (or the Fn/🌐 key alone) that reports its
// press and its release. A key held down reports one press: repeats are dropped, as is
// a release without a press. Each registration gets a new identifier; events of an
// earlier one are passed on as not handled. Callbacks run synchronously from the
// event, so one that re-registers the key does so before the event is done.
//
// Contract: main thread only. Unregisters everything when destroyed.
class HotKey {
public:
    static constexpr quint32 signature = platform::fourCharCode("PLPL");

    // `accessibilityTrusted` is asked before the Fn/🌐 key is watched.
    explicit HotKey(platform::GlobalShortcuts& shortcuts, std::function<bool()> accessibilityTrusted = {});
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onCancel; // the Fn/🌐 key only: a held press was spoiled

    // Empty when the Fn key alone can be the recording key on this desktop; otherwise
    // why not, for the user.
    QString functionKeyUnavailableReason() const { return shortcuts_.modifierMonitorUnavailableReason(); }

    // Replaces the current registration. `custom` needs a combination.
    HotKeyRegistration registerHotKey(HotKeyShortcut shortcut, RecordingMode mode, const std::optional<KeyCombo>& combo);
    void unregister();

    quint32 identifier() const { return identifier_; }
    bool isDown() const { return isDown_; }
    const FnHotKeyState& fnState() const { return fnState_; }

    // The event entry points the layer calls (public for tests).
    platform::HotKeyEventStatus handleHotKeyEvent(platform::HotKeyEventKind kind, platform::HotKeyID id);
    void handleMonitoredEvent(const platform::ModifierKeyEvent& event, quint32 registration);

private:
    HotKeyRegistration installFunctionKeyMonitors(RecordingMode mode);

    platform::GlobalShortcuts& shortcuts_;
    std::function<bool()> accessibilityTrusted_;
    quint64 key_ = 0;
    quint64 handler_ = 0;
    quint64 monitor_ = 0;
    quint32 identifier_ = 0;
    bool isDown_ = false;
    FnHotKeyState fnState_;
};

// A global key that reports presses only (translation, mail reply). "Off" registers
// nothing and counts as success.
class PressHotKey {
public:
    PressHotKey(platform::GlobalShortcuts& shortcuts, quint32 signature);
    ~PressHotKey();
    PressHotKey(const PressHotKey&) = delete;
    PressHotKey& operator=(const PressHotKey&) = delete;

    std::function<void()> onPress;

    quint32 identifier() const { return identifier_; }
    platform::HotKeyEventStatus handleHotKeyEvent(platform::HotKeyEventKind kind, platform::HotKeyID id);

protected:
    // `key` is the preset's or the combination's key; nothing without a combination.
    HotKeyRegistration registerKey(bool off, const std::optional<ShortcutKey>& key, quint32& counter);
    void unregister();

private:
    platform::GlobalShortcuts& shortcuts_;
    quint32 signature_;
    quint64 key_ = 0;
    quint64 handler_ = 0;
    quint32 identifier_ = 0;
};

class TranslateHotKey : public PressHotKey {
public:
    static constexpr quint32 signature = platform::fourCharCode("PLTR");

    explicit TranslateHotKey(platform::GlobalShortcuts& shortcuts)
        : PressHotKey(shortcuts, signature)
    {
    }
    HotKeyRegistration registerTranslateHotKey(TranslateShortcut shortcut, const std::optional<KeyCombo>& combo);
};

class ReplyHotKey : public PressHotKey {
public:
    static constexpr quint32 signature = platform::fourCharCode("PLRP");

    explicit ReplyHotKey(platform::GlobalShortcuts& shortcuts)
        : PressHotKey(shortcuts, signature)
    {
    }
    HotKeyRegistration registerReplyHotKey(ReplyShortcut shortcut, const std::optional<KeyCombo>& combo);
};

} // namespace parlo::app
