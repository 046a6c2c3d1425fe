#pragma once

#include "shortcuts/KeyCombo.h"

#include <QString>

#include <array>
#include <optional>

namespace parlo {

// The recording shortcut (setting "shortcut"). The raw values are stored.
enum class HotKeyShortcut {
    controlOptionSpace,
    controlShiftSpace,
    commandShiftSpace,
    function, // the Fn/🌐 key alone
    custom, // the recorded combination
};

// The translation shortcut (setting "translateShortcut").
enum class TranslateShortcut {
    controlOptionT,
    commandShiftT,
    custom,
    off,
};

// The mail reply shortcut (setting "replyShortcut").
enum class ReplyShortcut {
    controlOptionR,
    commandShiftR,
    custom,
    off,
};

// Whether the recording key toggles or is held (setting "recordingMode").
enum class RecordingMode {
    toggle,
    hold,
};

inline constexpr std::array<HotKeyShortcut, 5> allHotKeyShortcuts{HotKeyShortcut::controlOptionSpace,
    HotKeyShortcut::controlShiftSpace, HotKeyShortcut::commandShiftSpace, HotKeyShortcut::function,
    HotKeyShortcut::custom};
inline constexpr std::array<TranslateShortcut, 4> allTranslateShortcuts{
    TranslateShortcut::controlOptionT, TranslateShortcut::commandShiftT, TranslateShortcut::custom, TranslateShortcut::off};
inline constexpr std::array<ReplyShortcut, 4> allReplyShortcuts{
    ReplyShortcut::controlOptionR, ReplyShortcut::commandShiftR, ReplyShortcut::custom, ReplyShortcut::off};
inline constexpr std::array<RecordingMode, 2> allRecordingModes{RecordingMode::toggle, RecordingMode::hold};

QString rawValue(HotKeyShortcut shortcut);
QString rawValue(TranslateShortcut shortcut);
QString rawValue(ReplyShortcut shortcut);
QString rawValue(RecordingMode mode);
// Exactly one of the raw values gives its case; any other text gives nothing (the
// setting then keeps its default).
std::optional<HotKeyShortcut> hotKeyShortcutFromRawValue(const QString& raw);
std::optional<TranslateShortcut> translateShortcutFromRawValue(const QString& raw);
std::optional<ReplyShortcut> replyShortcutFromRawValue(const QString& raw);
std::optional<RecordingMode> recordingModeFromRawValue(const QString& raw);

// The fixed key of a preset: its key code and modifier flags (KeyModifier bits). Nothing
// for the Fn key, a recorded combination and "off".
std::optional<ShortcutKey> presetKey(HotKeyShortcut shortcut);
std::optional<ShortcutKey> presetKey(TranslateShortcut shortcut);
std::optional<ShortcutKey> presetKey(ReplyShortcut shortcut);

// What the settings and the status lines call the chosen key: the preset's key names, the
// recorded combination's label, "キー未設定" without a recording, "使わない" when off.
QString shortcutLabel(HotKeyShortcut shortcut, const std::optional<KeyCombo>& combo);
QString shortcutLabel(TranslateShortcut shortcut, const std::optional<KeyCombo>& combo);
QString shortcutLabel(ReplyShortcut shortcut, const std::optional<KeyCombo>& combo);

// One line explaining the mode.
QString recordingModeHint(RecordingMode mode);

} // namespace parlo
