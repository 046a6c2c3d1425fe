/*
 * Tracks whether Fn was pressed alone. installed builds the starting state, and handleFnEvent
 * filters events by registration and moves fnDown, cancelled and beganRecording through each
 * press. spoil marks the current press spoiled and emits a cancel only if hold mode has already
 * delivered press.
 */
#include "shortcuts/FnHotKeyState.h"

#include "shortcuts/KeyCodes.h"
#include "shortcuts/Logging.h"

namespace parlo {

FnHotKeyState FnHotKeyState::installed(quint32 registration, RecordingMode mode, quint64 currentFlags)
{
    const bool held = currentFlags & KeyModifier::function;
    return FnHotKeyState{registration, mode, held, held, false};
}

std::vector<FnHotKeyAction> FnHotKeyState::handleFnEvent(int eventType, quint16 keyCode, quint64 flags,
                                                         quint32 eventRegistration)
{
    // Zero and other registrations are dropped, so events tagged for another installation cannot
    // move this state.
    if (eventRegistration == 0 || eventRegistration != registration)
        return {};
    const bool other = flags & KeyModifier::stored;
    const bool fnFlag = flags & KeyModifier::function;
    const bool fnEvent = eventType == FnEventType::flagsChanged && keyCode == KeyCode::function;

    // Fn went down; a repeated down while already held only spoils, and only when another stored
    // modifier is now set.
    if (fnEvent && fnFlag) {
        if (fnDown)
            return other ? spoil() : std::vector<FnHotKeyAction>{};
        fnDown = true;
        cancelled = other;
        beganRecording = !other && mode == RecordingMode::hold;
        if (beganRecording)
            return {FnHotKeyAction::press};
        return {};
    }

    if (fnEvent) {
        if (!fnDown)
            return {};
        const bool wasCancelled = cancelled;
        const bool hadBegun = beganRecording;
        // Fn came up: all three flags reset before deciding, so the next press starts clean
        // whatever is returned.
        fnDown = cancelled = beganRecording = false;
        if (wasCancelled || other)
            return hadBegun ? std::vector{FnHotKeyAction::cancel} : std::vector<FnHotKeyAction>{};
        if (mode == RecordingMode::toggle)
            return {FnHotKeyAction::press, FnHotKeyAction::release};
        return {FnHotKeyAction::release};
    }

    // While Fn is held, any other modifier change or a non-Fn key down spoils the press; e.g. in
    // hold mode Fn down gives press, Shift then gives one cancel, and Fn up gives nothing.
    const bool spoils = eventType == FnEventType::flagsChanged
        || (eventType == FnEventType::keyDown && keyCode != KeyCode::function);
    if (fnDown && spoils)
        return spoil();
    return {};
}

std::vector<FnHotKeyAction> FnHotKeyState::spoil()
{
    // A press already spoiled emits nothing more, so hold mode delivers at most one cancel per
    // press.
    if (cancelled)
        return {};
    const bool hadBegun = beganRecording;
    qCDebug(shortcutsLog, "Fn press spoilt by another key (recording begun: %d)", int(hadBegun));
    cancelled = true;
    beganRecording = false;
    return hadBegun ? std::vector{FnHotKeyAction::cancel} : std::vector<FnHotKeyAction>{};
}

} // namespace parlo
