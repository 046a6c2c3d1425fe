#pragma once

#include "shortcuts/ShortcutChoices.h"

#include <vector>

namespace parlo {

// What a clean or spoiled Fn/🌐 press delivers to the recording key's callbacks.
enum class FnHotKeyAction {
    press,
    release,
    cancel,
};

// The event types the Fn monitors watch.
namespace FnEventType {
inline constexpr int keyDown = 10;
inline constexpr int flagsChanged = 12;
} // namespace FnEventType

// Decides from modifier-flag changes and key presses whether the user pressed Fn
// alone. Toggle mode: a clean tap yields press and release together when Fn comes up;
// any other key or modifier while Fn is held spoils the tap. Hold mode: press when Fn
// goes down, release when it comes up, and one cancel when another key or modifier
// spoils the press after recording began. Key-up events are never fed in.
struct FnHotKeyState {
    quint32 registration = 0; // the registration it belongs to; 0 is inactive
    RecordingMode mode = RecordingMode::toggle;
    bool fnDown = false;
    bool cancelled = false; // the current press is spoiled
    bool beganRecording = false; // hold mode: press delivered, no cancel yet

    bool operator==(const FnHotKeyState&) const = default;

    // The state right after installation. An Fn key already held (its flag set in
    // `currentFlags`) counts as spoiled until it is released.
    static FnHotKeyState installed(quint32 registration, RecordingMode mode, quint64 currentFlags);

    // Feeds one monitored event; events of another registration change nothing.
    std::vector<FnHotKeyAction> handleFnEvent(int eventType, quint16 keyCode, quint64 flags, quint32 eventRegistration);

private:
    std::vector<FnHotKeyAction> spoil();
};

} // namespace parlo
