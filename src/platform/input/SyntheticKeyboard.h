#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace parlo::platform {

// One synthetic key press or release, in the key codes of the window system.
struct KeyStroke {
    quint32 keyCode = 0;
    bool press = true;

    bool operator==(const KeyStroke&) const = default;
};

// The four strokes of the platform's paste shortcut: modifier down, key down, key up,
// modifier up (Ctrl+V on Linux).
struct PasteChord {
    std::array<KeyStroke, 4> strokes;

    bool operator==(const PasteChord&) const = default;
};

// Synthetic key events sent to whatever window has the keyboard focus, and the state
// of the modifier keys the user holds.
//
// Contract: main thread only; every call returns at once.
class SyntheticKeyboard {
public:
    virtual ~SyntheticKeyboard() = default;

    // Whether Shift, Control, Alt (Option) or Super (Command) is held right now.
    virtual bool modifiersHeld() const = 0;
    // The paste chord, or nothing when synthetic events cannot be made here (no X
    // server, no XTest, no key for V in the keyboard map).
    virtual std::optional<PasteChord> preparePasteChord() = 0;
    // Sends one stroke; false when the window system did not accept it.
    virtual bool post(const KeyStroke& stroke) = 0;
};

} // namespace parlo::platform
