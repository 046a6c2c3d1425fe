/*
 * Turns the stored shortcut choices into their raw setting texts and back, gives each preset its
 * fixed key code and modifier mask, and names each choice for the settings and status lines.
 * Presets carry fixed key codes and fixed label texts. The custom choice takes its label from the
 * recorded combination the caller passes in. The Fn key, custom and off have no fixed key. Each
 * parser is handed the array of every case of its type.
 */
#include "shortcuts/ShortcutChoices.h"

#include "core/RawValues.h"
#include "shortcuts/KeyCodes.h"

namespace parlo {

namespace {

// Modifier masks built by OR-ing KeyModifier bits: controlOption carries both the control and the
// option bit, and presetKey pairs it with space, t or r.
constexpr quint64 controlOption = KeyModifier::control | KeyModifier::option;
constexpr quint64 controlShift = KeyModifier::control | KeyModifier::shift;
constexpr quint64 commandShift = KeyModifier::command | KeyModifier::shift;

// Without a recording, the custom choice reads "キー未設定" rather than an empty label.
QString recordedLabel(const std::optional<KeyCombo>& combo)
{
    return combo ? combo->displayLabel() : QStringLiteral("キー未設定");
}

} // namespace

QString rawValue(HotKeyShortcut shortcut)
{
    switch (shortcut) {
    case HotKeyShortcut::controlOptionSpace:
        return QStringLiteral("controlOptionSpace");
    case HotKeyShortcut::controlShiftSpace:
        return QStringLiteral("controlShiftSpace");
    case HotKeyShortcut::commandShiftSpace:
        return QStringLiteral("commandShiftSpace");
    case HotKeyShortcut::function:
        return QStringLiteral("function");
    case HotKeyShortcut::custom:
        return QStringLiteral("custom");
    }
    // Reached only for a value outside the enum's cases, which yields an empty text.
    return {};
}

QString rawValue(TranslateShortcut shortcut)
{
    switch (shortcut) {
    case TranslateShortcut::controlOptionT:
        return QStringLiteral("controlOptionT");
    case TranslateShortcut::commandShiftT:
        return QStringLiteral("commandShiftT");
    case TranslateShortcut::custom:
        return QStringLiteral("custom");
    case TranslateShortcut::off:
        return QStringLiteral("off");
    }
    return {};
}

QString rawValue(ReplyShortcut shortcut)
{
    switch (shortcut) {
    case ReplyShortcut::controlOptionR:
        return QStringLiteral("controlOptionR");
    case ReplyShortcut::commandShiftR:
        return QStringLiteral("commandShiftR");
    case ReplyShortcut::custom:
        return QStringLiteral("custom");
    case ReplyShortcut::off:
        return QStringLiteral("off");
    }
    return {};
}

QString rawValue(RecordingMode mode)
{
    // Any value other than hold is written as toggle.
    return mode == RecordingMode::hold ? QStringLiteral("hold") : QStringLiteral("toggle");
}

std::optional<HotKeyShortcut> hotKeyShortcutFromRawValue(const QString& raw)
{
    return core::fromRawValue(allHotKeyShortcuts, raw);
}

std::optional<TranslateShortcut> translateShortcutFromRawValue(const QString& raw)
{
    return core::fromRawValue(allTranslateShortcuts, raw);
}

std::optional<ReplyShortcut> replyShortcutFromRawValue(const QString& raw)
{
    return core::fromRawValue(allReplyShortcuts, raw);
}

std::optional<RecordingMode> recordingModeFromRawValue(const QString& raw)
{
    return core::fromRawValue(allRecordingModes, raw);
}

std::optional<ShortcutKey> presetKey(HotKeyShortcut shortcut)
{
    // Only the three Space presets give a key; function and custom fall through to an empty
    // optional, which callers must handle.
    switch (shortcut) {
    case HotKeyShortcut::controlOptionSpace:
        return ShortcutKey{KeyCode::space, controlOption};
    case HotKeyShortcut::controlShiftSpace:
        return ShortcutKey{KeyCode::space, controlShift};
    case HotKeyShortcut::commandShiftSpace:
        return ShortcutKey{KeyCode::space, commandShift};
    case HotKeyShortcut::function:
    case HotKeyShortcut::custom:
        break;
    }
    return std::nullopt;
}

std::optional<ShortcutKey> presetKey(TranslateShortcut shortcut)
{
    // custom and off give no key either.
    switch (shortcut) {
    case TranslateShortcut::controlOptionT:
        return ShortcutKey{KeyCode::t, controlOption};
    case TranslateShortcut::commandShiftT:
        return ShortcutKey{KeyCode::t, commandShift};
    case TranslateShortcut::custom:
    case TranslateShortcut::off:
        break;
    }
    return std::nullopt;
}

std::optional<ShortcutKey> presetKey(ReplyShortcut shortcut)
{
    switch (shortcut) {
    case ReplyShortcut::controlOptionR:
        return ShortcutKey{KeyCode::r, controlOption};
    case ReplyShortcut::commandShiftR:
        return ShortcutKey{KeyCode::r, commandShift};
    case ReplyShortcut::custom:
    case ReplyShortcut::off:
        break;
    }
    return std::nullopt;
}

// The presets keep their own fixed texts: a recorded Super+Shift+Space is labelled in
// the recorder's modifier order (Shift+Super+Space) while the preset keeps its own.
QString shortcutLabel(HotKeyShortcut shortcut, const std::optional<KeyCombo>& combo)
{
    switch (shortcut) {
    case HotKeyShortcut::controlOptionSpace:
        return QStringLiteral("Ctrl+Alt+Space");
    case HotKeyShortcut::controlShiftSpace:
        return QStringLiteral("Ctrl+Shift+Space");
    case HotKeyShortcut::commandShiftSpace:
        return QStringLiteral("Super+Shift+Space");
    case HotKeyShortcut::function:
        // The Fn choice has a fixed text and ignores any recorded combination.
        return QStringLiteral("Fn / 地球儀");
    case HotKeyShortcut::custom:
        // Only the custom case reads combo; every preset ignores it, even when a recording is
        // stored.
        return recordedLabel(combo);
    }
    return {};
}

QString shortcutLabel(TranslateShortcut shortcut, const std::optional<KeyCombo>& combo)
{
    switch (shortcut) {
    case TranslateShortcut::controlOptionT:
        return QStringLiteral("Ctrl+Alt+T");
    case TranslateShortcut::commandShiftT:
        return QStringLiteral("Super+Shift+T");
    case TranslateShortcut::custom:
        return recordedLabel(combo);
    case TranslateShortcut::off:
        // Off reads "使わない" whatever combo holds.
        return QStringLiteral("使わない");
    }
    return {};
}

QString shortcutLabel(ReplyShortcut shortcut, const std::optional<KeyCombo>& combo)
{
    switch (shortcut) {
    case ReplyShortcut::controlOptionR:
        return QStringLiteral("Ctrl+Alt+R");
    case ReplyShortcut::commandShiftR:
        return QStringLiteral("Super+Shift+R");
    case ReplyShortcut::custom:
        return recordedLabel(combo);
    case ReplyShortcut::off:
        return QStringLiteral("使わない");
    }
    return {};
}

QString recordingModeHint(RecordingMode mode)
{
    // The hold text describes recording while the key is held; every other mode gets the toggle
    // text.
    return mode == RecordingMode::hold ? QStringLiteral("押している間だけ録音、離すと整文して入力")
                                       : QStringLiteral("1回押して開始、もう1回押して整文・入力");
}

} // namespace parlo
