#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <optional>

// Key codes and modifier flags of recorded shortcuts. Stored combinations keep the
// hardware-independent virtual key codes and modifier bits of the original format, so
// settings files stay interchangeable; the tables below translate them to the keys of
// this desktop (Qt keys when recording, X11 key symbols when grabbing).
namespace parlo {

// Modifier-flag bits of a key event as stored in a combination.
namespace KeyModifier {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
inline constexpr quint64 numericPad = 0x200000;
inline constexpr quint64 function = 0x800000; // set while Fn/🌐 is held
// The four modifiers a combination keeps.
inline constexpr quint64 stored = shift | control | option | command;
// The modifiers that make a key a shortcut; shift alone does not.
inline constexpr quint64 qualifying = control | option | command;
} // namespace KeyModifier

// The key codes the program names.
namespace KeyCode {
inline constexpr quint16 r = 15;
inline constexpr quint16 t = 17;
inline constexpr quint16 space = 49;
inline constexpr quint16 escape = 53;
inline constexpr quint16 function = 63; // Fn/🌐
} // namespace KeyCode

// The key labels that are not the key's character: Space, Return, Backspace, arrows,
// F1–F15 … (29 entries), built once.
const QHash<quint16, QString>& keyNames();

// The names of the stored modifiers among `flags`, in the order Ctrl, Alt, Shift, Super
// (control, option, shift, command).
QStringList modifierNames(quint64 flags);

// F1 to F15: keys that make a shortcut without a modifier.
bool isFunctionKey(quint16 keyCode);

// The X11 key symbol of a key code (lower-case letters, unshifted symbols); nothing
// for keys without one here (Fn among them).
std::optional<quint32> x11KeySym(quint16 keyCode);

// The key code of a Qt key; `keypad` selects the numeric-pad keys (digits, operators,
// Enter). Nothing for modifiers and keys outside the table.
std::optional<quint16> keyCodeForQtKey(int qtKey, bool keypad);

// X11 modifier mask of stored flags: Shift, Control, Mod1 (Alt) for option, Mod4
// (Super) for command.
quint32 x11ModifierMask(quint64 flags);

} // namespace parlo
