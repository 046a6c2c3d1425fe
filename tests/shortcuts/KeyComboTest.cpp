/*
 * Covers the recording, labelling and storage of keyboard shortcuts. recorded turns a key code,
 * modifier flags and typed characters into a KeyCombo, or refuses it. recordedFromQtKey maps Qt
 * keys and modifiers onto the same stored key codes. displayLabel names a combo the way this
 * desktop does. storeKeyCombo and loadKeyCombo keep a combo as compact JSON data in a settings
 * store and read back nothing from anything malformed. The key-code helpers report function-key
 * membership, X11 keysyms and modifier masks.
 */
#include "shortcuts/KeyCombo.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "shortcuts/KeyCodes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

constexpr quint64 shift = KeyModifier::shift;
constexpr quint64 control = KeyModifier::control;
constexpr quint64 option = KeyModifier::option;
constexpr quint64 command = KeyModifier::command;

// An expected value of nullopt means the key must be refused.
struct RecorderRow {
    quint16 keyCode;
    quint64 flags;
    const char16_t* characters;
    std::optional<KeyCombo> expected;
};

TEST(KeyCombo, RecorderRule)
{
    // The rows show the recorder's rules. Escape is always refused. Other keys need a modifier
    // beyond shift alone, except F1–F15. The label comes from the key's name if it has one,
    // otherwise from the upper-cased characters, so ß becomes SS. When the characters are empty,
    // null or a control character, the label is キー followed by the key code.
    const std::vector<RecorderRow> rows{
        {53, command, u"\x1b", std::nullopt}, // Escape, whatever the modifiers
        {53, 0, nullptr, std::nullopt},
        {0, shift, u"a", std::nullopt}, // shift alone does not qualify
        {0, 0, u"a", std::nullopt},
        {105, 0, nullptr, KeyCombo{105, 0, u"F13"_s}}, // F1–F15 need no modifier
        {106, 0, nullptr, std::nullopt}, // F16 is not one of them
        {0, command, u"a", KeyCombo{0, command, u"A"_s}},
        {0, control | option, u"a", KeyCombo{0, control | option, u"A"_s}},
        {10, command, u"", KeyCombo{10, command, u"キー10"_s}},
        {10, command, nullptr, KeyCombo{10, command, u"キー10"_s}},
        {10, command, u"\x10", KeyCombo{10, command, u"キー10"_s}}, // control characters are no label
        {49, control | shift, u" ", KeyCombo{49, control | shift, u"Space"_s}}, // the name wins
        {1, option, u"ß", KeyCombo{1, option, u"SS"_s}},
        // caps lock, Fn and the numeric-pad bit are dropped
        {40, command | KeyModifier::capsLock | KeyModifier::function | KeyModifier::numericPad, u"k",
            KeyCombo{40, command, u"K"_s}},
    };
    for (const RecorderRow& row : rows) {
        // A null characters pointer becomes a null QString rather than an empty one, so the two
        // rows for key 10 test different inputs.
        const QString characters = row.characters ? QString::fromUtf16(row.characters) : QString();
        EXPECT_EQ(KeyCombo::recorded(row.keyCode, row.flags, characters), row.expected)
            << "key " << row.keyCode << " flags " << std::hex << row.flags;
    }
}

TEST(KeyCombo, DisplayLabelNamesTheKeysOfThisDesktop)
{
    // Modifiers are named in the fixed order Ctrl, Alt, Shift, Super, whatever order the bits are
    // in. Option reads as Alt and command as Super.
    EXPECT_EQ((KeyCombo{96, 0, u"F5"_s}).displayLabel(), u"F5"_s);
    EXPECT_EQ((KeyCombo{0, option | control, u"A"_s}).displayLabel(), u"Ctrl+Alt+A"_s);
    EXPECT_EQ((KeyCombo{40, command | shift, u"K"_s}).displayLabel(), u"Shift+Super+K"_s);
    EXPECT_EQ((KeyCombo{40, command | shift | option | control, u"K"_s}).displayLabel(), u"Ctrl+Alt+Shift+Super+K"_s);
    // A recorded Super+Shift+Space follows the modifier order, unlike the preset's fixed text.
    EXPECT_EQ(KeyCombo::recorded(49, command | shift, u" "_s)->displayLabel(), u"Shift+Super+Space"_s);
    // Stored labels of named keys from another keyboard's naming read as this desktop's keys.
    EXPECT_EQ((KeyCombo{51, control, u"Delete"_s}).displayLabel(), u"Ctrl+Backspace"_s);
    EXPECT_EQ((KeyCombo{117, control, u"⌦"_s}).displayLabel(), u"Ctrl+Delete"_s);
    // Only the four stored modifiers are named.
    EXPECT_EQ((KeyCombo{40, control | KeyModifier::capsLock | KeyModifier::numericPad, u"K"_s}).displayLabel(),
              u"Ctrl+K"_s);
}

TEST(KeyCombo, QtKeysMapToTheStoredKeyCodes)
{
    // Meta maps to command and Alt to option. With the keypad modifier, keys take the keypad
    // codes, for example 83 for 1 and 76 for Enter.
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_K, Qt::ControlModifier), (KeyCombo{40, control, u"K"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier),
              (KeyCombo{40, control | shift | command, u"K"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Space, Qt::AltModifier), (KeyCombo{49, option, u"Space"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Comma, Qt::ControlModifier), (KeyCombo{43, control, u","_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_F13, Qt::NoModifier), (KeyCombo{105, 0, u"F13"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_F17, Qt::ControlModifier), (KeyCombo{64, control, u"F17"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier),
              (KeyCombo{83, control, u"1"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier),
              (KeyCombo{76, control, u"Enter"_s}));
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Home, Qt::ControlModifier | Qt::KeypadModifier),
              (KeyCombo{115, control, u"Home"_s}));
    // These refusals mirror the recorder rule: a key with no modifier, Escape, a bare modifier
    // key, and a key with no entry in the mapping table.
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_K, Qt::NoModifier), std::nullopt);
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Escape, Qt::ControlModifier), std::nullopt);
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Control, Qt::ControlModifier), std::nullopt);
    EXPECT_EQ(KeyCombo::recordedFromQtKey(Qt::Key_Exclam, Qt::ControlModifier), std::nullopt); // outside the table
}

TEST(KeyCodes, NamesFunctionKeysAndX11Symbols)
{
    // There are 29 named keys, and the loop below requires each one to have an X11 keysym.
    EXPECT_EQ(keyNames().size(), 29);
    std::set<quint16> functionKeys;
    // Scans the whole 16-bit range, so a stray function-key code anywhere in it would be caught.
    for (int code = 0; code <= 0xffff; ++code) {
        if (isFunctionKey(quint16(code)))
            functionKeys.insert(quint16(code));
    }
    // Fifteen codes, matching F1–F15 in the recorder rule; 106 is not among them.
    EXPECT_EQ(functionKeys, (std::set<quint16>{96, 97, 98, 99, 100, 101, 103, 105, 107, 109, 111, 113, 118, 120, 122}));
    for (auto it = keyNames().begin(); it != keyNames().end(); ++it)
        EXPECT_TRUE(x11KeySym(it.key()).has_value()) << it.value().toStdString();
    EXPECT_EQ(x11KeySym(49), 0x20u);
    EXPECT_EQ(x11KeySym(0), 0x61u); // lower-case a
    EXPECT_EQ(x11KeySym(51), 0xff08u); // BackSpace
    EXPECT_EQ(x11KeySym(117), 0xffffu); // forward Delete
    EXPECT_EQ(x11KeySym(122), 0xffbeu); // F1
    // The Fn key has no keysym, so it can never be sent as an X11 key.
    EXPECT_EQ(x11KeySym(KeyCode::function), std::nullopt);
    EXPECT_EQ(x11ModifierMask(shift | control | option | command | KeyModifier::capsLock), 0x4du);
}

TEST(KeyComboStorage, JsonIsCompactAndReadsBack)
{
    platform::InMemorySettingsStore store;
    const KeyCombo combo{40, command | shift, u"K/"_s};
    storeKeyCombo(u"shortcutCombo"_s, store, combo);
    // The modifiers field is the raw integer value of command | shift. Qt's JSON writer escapes
    // the slash in the label as \/.
    EXPECT_EQ(store.dataValue(u"shortcutCombo"_s), QByteArray(R"({"keyCode":40,"modifiers":1179648,"keyLabel":"K\/"})"));
    EXPECT_EQ(loadKeyCombo(u"shortcutCombo"_s, store), combo);

    // Storing nullopt removes the key instead of writing a null value.
    storeKeyCombo(u"shortcutCombo"_s, store, std::nullopt);
    EXPECT_FALSE(store.contains(u"shortcutCombo"_s));
    EXPECT_EQ(loadKeyCombo(u"shortcutCombo"_s, store), std::nullopt);
}

TEST(KeyComboStorage, UnreadableValuesReadAsNothing)
{
    // The "order" row shows that members may come in any order, extra members are ignored, and
    // keyCode 1.0 reads as 1. Every other row breaks one rule.
    const platform::InMemorySettingsStore store{
        {u"order"_s, QByteArray(R"({"keyLabel":"K","extra":[1],"modifiers":262144,"keyCode":1.0})")},
        {u"noLabel"_s, QByteArray(R"({"keyCode":40,"modifiers":262144})")},
        {u"tooLarge"_s, QByteArray(R"({"keyCode":65536,"modifiers":262144,"keyLabel":"K"})")},
        {u"negative"_s, QByteArray(R"({"keyCode":40,"modifiers":-1,"keyLabel":"K"})")},
        {u"labelNumber"_s, QByteArray(R"({"keyCode":40,"modifiers":0,"keyLabel":7})")},
        {u"array"_s, QByteArray("[40,0,\"K\"]")},
        {u"broken"_s, QByteArray("{\"keyCode\":")},
        {u"text"_s, u"{\"keyCode\":40,\"modifiers\":0,\"keyLabel\":\"K\"}"_s}, // a string, not data
    };
    EXPECT_EQ(loadKeyCombo(u"order"_s, store), (KeyCombo{1, control, u"K"_s}));
    // A missing label, a code above 65535, negative modifiers, a numeric label, an array,
    // truncated JSON, a string instead of data, and an absent key all load as nothing.
    for (const char* key : {"noLabel", "tooLarge", "negative", "labelNumber", "array", "broken", "text", "absent"})
        EXPECT_EQ(loadKeyCombo(QString::fromUtf8(key), store), std::nullopt) << key;
}

} // namespace
