/*
 * Checks the shortcut and recording-mode choices as pure functions. Each choice's stored raw
 * string must parse back to it and nothing else. Preset choices must give a fixed key, modifier
 * mask and display label, while non-preset choices label themselves from the custom key or a fixed
 * text. Screen glow modes are checked for which surfaces they light and for their settings labels,
 * in enumeration order.
 */
#include "shortcuts/ShortcutChoices.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "shortcuts/KeyCodes.h"
#include "shortcuts/ScreenGlowMode.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// For every value in `all`, its raw string must parse back to the same value while the upper-cased
// string must not, so parsing is case-sensitive. The collected strings must equal `expected` in
// the same order, which pins both the array's order and the stored spellings, and an empty string
// must never parse.
template<typename Enum, std::size_t N>
void expectRawValuesRoundTrip(const std::array<Enum, N>& all, std::optional<Enum> (*parse)(const QString&),
                              QStringList expected)
{
    QStringList raw;
    for (Enum value : all) {
        raw << rawValue(value);
        EXPECT_EQ(parse(rawValue(value)), value);
        EXPECT_EQ(parse(rawValue(value).toUpper()), std::nullopt);
    }
    EXPECT_EQ(raw, expected);
    EXPECT_EQ(parse(QString()), std::nullopt);
}

TEST(ShortcutChoices, RawValuesInOrderAndNothingElseParses)
{
    expectRawValuesRoundTrip(allHotKeyShortcuts, hotKeyShortcutFromRawValue,
        {"controlOptionSpace", "controlShiftSpace", "commandShiftSpace", "function", "custom"});
    expectRawValuesRoundTrip(allTranslateShortcuts, translateShortcutFromRawValue,
        {"controlOptionT", "commandShiftT", "custom", "off"});
    expectRawValuesRoundTrip(allReplyShortcuts, replyShortcutFromRawValue,
        {"controlOptionR", "commandShiftR", "custom", "off"});
    expectRawValuesRoundTrip(allRecordingModes, recordingModeFromRawValue, {"toggle", "hold"});
    expectRawValuesRoundTrip(allScreenGlowModes, screenGlowModeFromRawValue, {"off", "window", "screen", "both"});
    // The hot-key choice has no "off" spelling, unlike the translate and reply choices, so a
    // stored "off" does not parse as a hot key.
    EXPECT_EQ(hotKeyShortcutFromRawValue(u"off"_s), std::nullopt);
}

// One side of a comparison row; on the side built from the code under test the mask is left 0 and
// computed from the key's modifiers instead, so only the expected side's mask is read.
struct PresetRow {
    std::optional<ShortcutKey> key;
    quint32 x11Mask; // the modifiers the key is registered with
    QString label;
};

TEST(ShortcutChoices, PresetKeysMasksAndLabels)
{
    // Each row pairs what presetKey and shortcutLabel return (labels asked with no custom key)
    // with the literal key, modifiers, mask and label; rows sharing a modifier pair expect the
    // same mask, e.g. control with option gives 0x0c for both Space and T.
    const std::vector<std::pair<PresetRow, PresetRow>> rows{
        {{presetKey(HotKeyShortcut::controlOptionSpace), 0, shortcutLabel(HotKeyShortcut::controlOptionSpace, {})},
         {ShortcutKey{49, KeyModifier::control | KeyModifier::option}, 0x0c, u"Ctrl+Alt+Space"_s}},
        {{presetKey(HotKeyShortcut::controlShiftSpace), 0, shortcutLabel(HotKeyShortcut::controlShiftSpace, {})},
         {ShortcutKey{49, KeyModifier::control | KeyModifier::shift}, 0x05, u"Ctrl+Shift+Space"_s}},
        {{presetKey(HotKeyShortcut::commandShiftSpace), 0, shortcutLabel(HotKeyShortcut::commandShiftSpace, {})},
         {ShortcutKey{49, KeyModifier::command | KeyModifier::shift}, 0x41, u"Super+Shift+Space"_s}},
        {{presetKey(TranslateShortcut::controlOptionT), 0, shortcutLabel(TranslateShortcut::controlOptionT, {})},
         {ShortcutKey{17, KeyModifier::control | KeyModifier::option}, 0x0c, u"Ctrl+Alt+T"_s}},
        {{presetKey(TranslateShortcut::commandShiftT), 0, shortcutLabel(TranslateShortcut::commandShiftT, {})},
         {ShortcutKey{17, KeyModifier::command | KeyModifier::shift}, 0x41, u"Super+Shift+T"_s}},
        {{presetKey(ReplyShortcut::controlOptionR), 0, shortcutLabel(ReplyShortcut::controlOptionR, {})},
         {ShortcutKey{15, KeyModifier::control | KeyModifier::option}, 0x0c, u"Ctrl+Alt+R"_s}},
        {{presetKey(ReplyShortcut::commandShiftR), 0, shortcutLabel(ReplyShortcut::commandShiftR, {})},
         {ShortcutKey{15, KeyModifier::command | KeyModifier::shift}, 0x41, u"Super+Shift+R"_s}},
    };
    for (const auto& [actual, expected] : rows) {
        // ASSERT stops this test at the first preset without a key, since the next lines
        // dereference it; the label is streamed so the failing row is named.
        ASSERT_TRUE(actual.key.has_value()) << expected.label.toStdString();
        EXPECT_EQ(*actual.key, *expected.key) << expected.label.toStdString();
        // The mask comes from the actual key's modifiers, so this checks presetKey and
        // x11ModifierMask together.
        EXPECT_EQ(x11ModifierMask(actual.key->modifiers), expected.x11Mask) << expected.label.toStdString();
        EXPECT_EQ(actual.label, expected.label);
    }
}

TEST(ShortcutChoices, NonPresetLabels)
{
    // A custom key, passed to the label calls below to show which choices use it and which ignore
    // it.
    const KeyCombo f5{96, 0, u"F5"_s};
    EXPECT_EQ(presetKey(HotKeyShortcut::function), std::nullopt);
    EXPECT_EQ(presetKey(HotKeyShortcut::custom), std::nullopt);
    EXPECT_EQ(presetKey(TranslateShortcut::off), std::nullopt);
    // The function choice keeps its fixed label even when a custom key is given.
    EXPECT_EQ(shortcutLabel(HotKeyShortcut::function, f5), u"Fn / 地球儀"_s);
    EXPECT_EQ(shortcutLabel(HotKeyShortcut::custom, f5), u"F5"_s);
    // Custom with no key falls back to a fixed placeholder, alike for the hot-key and translate
    // choices.
    EXPECT_EQ(shortcutLabel(HotKeyShortcut::custom, std::nullopt), u"キー未設定"_s);
    EXPECT_EQ(shortcutLabel(TranslateShortcut::custom, std::nullopt), u"キー未設定"_s);
    // Off shows its fixed text whether or not a key is set.
    EXPECT_EQ(shortcutLabel(TranslateShortcut::off, f5), u"使わない"_s);
    EXPECT_EQ(shortcutLabel(ReplyShortcut::custom, f5), u"F5"_s);
    EXPECT_EQ(shortcutLabel(ReplyShortcut::off, std::nullopt), u"使わない"_s);
    EXPECT_EQ(recordingModeHint(RecordingMode::toggle), u"1回押して開始、もう1回押して整文・入力"_s);
    EXPECT_EQ(recordingModeHint(RecordingMode::hold), u"押している間だけ録音、離すと整文して入力"_s);
}

TEST(ScreenGlowModes, MarksAndLabels)
{
    // The four modes form a truth table: off lights nothing, window and screen light one surface
    // each, and both lights the two.
    EXPECT_FALSE(includesWindow(ScreenGlowMode::off));
    EXPECT_FALSE(includesScreens(ScreenGlowMode::off));
    EXPECT_TRUE(includesWindow(ScreenGlowMode::window));
    EXPECT_FALSE(includesScreens(ScreenGlowMode::window));
    EXPECT_FALSE(includesWindow(ScreenGlowMode::screen));
    EXPECT_TRUE(includesScreens(ScreenGlowMode::screen));
    EXPECT_TRUE(includesWindow(ScreenGlowMode::both));
    EXPECT_TRUE(includesScreens(ScreenGlowMode::both));
    QStringList labels;
    // Labels are gathered through allScreenGlowModes, so the expected list also pins that array's
    // order.
    for (ScreenGlowMode mode : allScreenGlowModes)
        labels << settingsLabel(mode);
    EXPECT_EQ(labels, (QStringList{u"出さない"_s, u"参照した窓の縁"_s, u"画面の縁"_s, u"両方"_s}));
}

} // namespace
