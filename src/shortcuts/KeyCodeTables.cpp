/*
 * Holds the key table that links stored virtual key codes to Qt keys and X11 key symbols, and the
 * lookups built on it. findEntry scans the table in order and returns the first match, so entries
 * sharing a Qt key (main row and numeric pad) are told apart by the keypad flag. keyNames,
 * isFunctionKey and the modifier helpers work from their own lists rather than the table.
 */
#include "shortcuts/KeyCodes.h"

namespace parlo {

namespace {

// One table row; keypad marks the numeric-pad twin of a Qt key that also exists on the main
// keyboard, such as Qt::Key_5 at 23 and 87.
struct KeyEntry {
    quint16 code;
    int qtKey;
    bool keypad;
    quint32 keysym;
};

// Virtual key code, the Qt key that produces it, and its X11 key symbol.
constexpr KeyEntry keyTable[] = {
    {0, Qt::Key_A, false, 0x61},
    {1, Qt::Key_S, false, 0x73},
    {2, Qt::Key_D, false, 0x64},
    {3, Qt::Key_F, false, 0x66},
    {4, Qt::Key_H, false, 0x68},
    {5, Qt::Key_G, false, 0x67},
    {6, Qt::Key_Z, false, 0x7a},
    {7, Qt::Key_X, false, 0x78},
    {8, Qt::Key_C, false, 0x63},
    {9, Qt::Key_V, false, 0x76},
    {11, Qt::Key_B, false, 0x62},
    {12, Qt::Key_Q, false, 0x71},
    {13, Qt::Key_W, false, 0x77},
    {14, Qt::Key_E, false, 0x65},
    {15, Qt::Key_R, false, 0x72},
    {16, Qt::Key_Y, false, 0x79},
    {17, Qt::Key_T, false, 0x74},
    {18, Qt::Key_1, false, 0x31},
    {19, Qt::Key_2, false, 0x32},
    {20, Qt::Key_3, false, 0x33},
    {21, Qt::Key_4, false, 0x34},
    {22, Qt::Key_6, false, 0x36},
    {23, Qt::Key_5, false, 0x35},
    {24, Qt::Key_Equal, false, 0x3d},
    {25, Qt::Key_9, false, 0x39},
    {26, Qt::Key_7, false, 0x37},
    {27, Qt::Key_Minus, false, 0x2d},
    {28, Qt::Key_8, false, 0x38},
    {29, Qt::Key_0, false, 0x30},
    {30, Qt::Key_BracketRight, false, 0x5d},
    {31, Qt::Key_O, false, 0x6f},
    {32, Qt::Key_U, false, 0x75},
    {33, Qt::Key_BracketLeft, false, 0x5b},
    {34, Qt::Key_I, false, 0x69},
    {35, Qt::Key_P, false, 0x70},
    {36, Qt::Key_Return, false, 0xff0d},
    {37, Qt::Key_L, false, 0x6c},
    {38, Qt::Key_J, false, 0x6a},
    {39, Qt::Key_Apostrophe, false, 0x27},
    {40, Qt::Key_K, false, 0x6b},
    {41, Qt::Key_Semicolon, false, 0x3b},
    {42, Qt::Key_Backslash, false, 0x5c},
    {43, Qt::Key_Comma, false, 0x2c},
    {44, Qt::Key_Slash, false, 0x2f},
    {45, Qt::Key_N, false, 0x6e},
    {46, Qt::Key_M, false, 0x6d},
    {47, Qt::Key_Period, false, 0x2e},
    {48, Qt::Key_Tab, false, 0xff09},
    {49, Qt::Key_Space, false, 0x20},
    {50, Qt::Key_QuoteLeft, false, 0x60},
    {51, Qt::Key_Backspace, false, 0xff08},
    {53, Qt::Key_Escape, false, 0xff1b},
    {64, Qt::Key_F17, false, 0xffce},
    {65, Qt::Key_Period, true, 0xffae},
    {67, Qt::Key_Asterisk, true, 0xffaa},
    {69, Qt::Key_Plus, true, 0xffab},
    {75, Qt::Key_Slash, true, 0xffaf},
    {76, Qt::Key_Enter, true, 0xff8d},
    {78, Qt::Key_Minus, true, 0xffad},
    {79, Qt::Key_F18, false, 0xffcf},
    {80, Qt::Key_F19, false, 0xffd0},
    {81, Qt::Key_Equal, true, 0xffbd},
    {82, Qt::Key_0, true, 0xffb0},
    {83, Qt::Key_1, true, 0xffb1},
    {84, Qt::Key_2, true, 0xffb2},
    {85, Qt::Key_3, true, 0xffb3},
    {86, Qt::Key_4, true, 0xffb4},
    {87, Qt::Key_5, true, 0xffb5},
    {88, Qt::Key_6, true, 0xffb6},
    {89, Qt::Key_7, true, 0xffb7},
    {90, Qt::Key_F20, false, 0xffd1},
    {91, Qt::Key_8, true, 0xffb8},
    {92, Qt::Key_9, true, 0xffb9},
    {96, Qt::Key_F5, false, 0xffc2},
    {97, Qt::Key_F6, false, 0xffc3},
    {98, Qt::Key_F7, false, 0xffc4},
    {99, Qt::Key_F3, false, 0xffc0},
    {100, Qt::Key_F8, false, 0xffc5},
    {101, Qt::Key_F9, false, 0xffc6},
    {103, Qt::Key_F11, false, 0xffc8},
    {105, Qt::Key_F13, false, 0xffca},
    {106, Qt::Key_F16, false, 0xffcd},
    {107, Qt::Key_F14, false, 0xffcb},
    {109, Qt::Key_F10, false, 0xffc7},
    {111, Qt::Key_F12, false, 0xffc9},
    {113, Qt::Key_F15, false, 0xffcc},
    {114, Qt::Key_Insert, false, 0xff63}, // the Help key sits where PC keyboards have Insert
    {115, Qt::Key_Home, false, 0xff50},
    {116, Qt::Key_PageUp, false, 0xff55},
    {117, Qt::Key_Delete, false, 0xffff}, // forward delete
    {118, Qt::Key_F4, false, 0xffc1},
    {119, Qt::Key_End, false, 0xff57},
    {120, Qt::Key_F2, false, 0xffbf},
    {121, Qt::Key_PageDown, false, 0xff56},
    {122, Qt::Key_F1, false, 0xffbe},
    {123, Qt::Key_Left, false, 0xff51},
    {124, Qt::Key_Right, false, 0xff53},
    {125, Qt::Key_Down, false, 0xff54},
    {126, Qt::Key_Up, false, 0xff52},
};

// Linear search over the table; returns a pointer into the static array, valid for the program's
// life, or null when nothing matches.
template<typename Match>
const KeyEntry* findEntry(Match match)
{
    for (const KeyEntry& entry : keyTable) {
        if (match(entry))
            return &entry;
    }
    return nullptr;
}

} // namespace

// Built on first call as a function-local static and shared after that; codes not listed here fall
// back to the label or characters the caller supplies.
const QHash<quint16, QString>& keyNames()
{
    static const QHash<quint16, QString> names{
        {49, QStringLiteral("Space")},
        {36, QStringLiteral("Return")},
        {48, QStringLiteral("Tab")},
        {51, QStringLiteral("Backspace")},
        {117, QStringLiteral("Delete")},
        {76, QStringLiteral("Enter")},
        {123, QStringLiteral("←")},
        {124, QStringLiteral("→")},
        {125, QStringLiteral("↓")},
        {126, QStringLiteral("↑")},
        {115, QStringLiteral("Home")},
        {119, QStringLiteral("End")},
        {116, QStringLiteral("PgUp")},
        {121, QStringLiteral("PgDn")},
        {122, QStringLiteral("F1")},
        {120, QStringLiteral("F2")},
        {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},
        {96, QStringLiteral("F5")},
        {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},
        {100, QStringLiteral("F8")},
        {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")},
        {103, QStringLiteral("F11")},
        {111, QStringLiteral("F12")},
        {105, QStringLiteral("F13")},
        {107, QStringLiteral("F14")},
        {113, QStringLiteral("F15")},
    };
    return names;
}

// Tests bits in a fixed order rather than bit order, so Ctrl always precedes Alt; capsLock,
// numericPad and function are ignored, and flags with only those give an empty list.
QStringList modifierNames(quint64 flags)
{
    QStringList names;
    if (flags & KeyModifier::control)
        names << QStringLiteral("Ctrl");
    if (flags & KeyModifier::option)
        names << QStringLiteral("Alt");
    if (flags & KeyModifier::shift)
        names << QStringLiteral("Shift");
    if (flags & KeyModifier::command)
        names << QStringLiteral("Super");
    return names;
}

// The fifteen codes the table maps to Qt F1 to F15; the F16 to F20 codes (106, 64, 79, 80, 90) are
// absent, so those keys still need a modifier to make a shortcut.
bool isFunctionKey(quint16 keyCode)
{
    switch (keyCode) {
    case 96:
    case 97:
    case 98:
    case 99:
    case 100:
    case 101:
    case 103:
    case 105:
    case 107:
    case 109:
    case 111:
    case 113:
    case 118:
    case 120:
    case 122:
        return true;
    default:
        return false;
    }
}

// Exact match on the code; codes with no row, such as 63 for Fn or 10, give nothing.
std::optional<quint32> x11KeySym(quint16 keyCode)
{
    if (const KeyEntry* entry = findEntry([keyCode](const KeyEntry& e) { return e.code == keyCode; }))
        return entry->keysym;
    return std::nullopt;
}

// Tries the exact pad state first, then any row with that Qt key. Qt::Key_Period with keypad set
// gives 65 and without gives 47; Qt::Key_Enter without keypad fails the first pass and the second
// finds 76.
std::optional<quint16> keyCodeForQtKey(int qtKey, bool keypad)
{
    if (const KeyEntry* entry
        = findEntry([&](const KeyEntry& e) { return e.qtKey == qtKey && e.keypad == keypad; }))
        return entry->code;
    // Keys that exist only once (Enter, Home, the F-keys …) are found whatever the pad flag says.
    if (const KeyEntry* entry = findEntry([&](const KeyEntry& e) { return e.qtKey == qtKey; }))
        return entry->code;
    // Reached for Qt keys with no row in the table, modifiers among them, whatever the pad flag.
    return std::nullopt;
}

// Each stored modifier sets its X11 bit; capsLock, numericPad and function set none. Example:
// shift plus command gives 1 | 64 = 65.
quint32 x11ModifierMask(quint64 flags)
{
    quint32 mask = 0;
    if (flags & KeyModifier::shift)
        mask |= 1u << 0; // ShiftMask
    if (flags & KeyModifier::control)
        mask |= 1u << 2; // ControlMask
    if (flags & KeyModifier::option)
        mask |= 1u << 3; // Mod1Mask
    if (flags & KeyModifier::command)
        mask |= 1u << 6; // Mod4Mask
    return mask;
}

} // namespace parlo
