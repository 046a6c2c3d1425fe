#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <Qt>

#include <optional>

namespace parlo::platform {
class SettingsStore;
}

namespace parlo {

// A key with modifier flags (KeyModifier bits), as a preset or a combination registers.
struct ShortcutKey {
    quint16 keyCode = 0;
    quint64 modifiers = 0;

    bool operator==(const ShortcutKey&) const = default;
};

// A recorded shortcut. `keyLabel` is fixed when the combination is recorded.
struct KeyCombo {
    quint16 keyCode = 0; // virtual key code (see KeyCodes.h)
    quint64 modifiers = 0; // only KeyModifier::stored bits
    QString keyLabel;

    bool operator==(const KeyCombo&) const = default;

    ShortcutKey key() const { return {keyCode, modifiers}; }

    // The modifier names in the order Ctrl, Alt, Shift, Super, each followed by "+",
    // then the key: "Ctrl+Alt+A", "Shift+Super+K", "F5". A named key (Space, arrows,
    // F-keys …) shows this desktop's name for it, so a combination stored elsewhere reads
    // the same; other keys show the label fixed at recording.
    QString displayLabel() const;

    // The recorder's rule for a key press: nothing for Escape, or for a key that is not
    // F1–F15 and has none of control, option or command. The label is the key's name,
    // else its characters (ignoring modifiers) upper-cased, else "キー" and the code.
    static std::optional<KeyCombo> recorded(quint16 keyCode, quint64 modifierFlags, const QString& characters);
    // The same rule for a Qt key press: the key is looked up in the key table (a key
    // outside it cannot be registered later and gives nothing), the characters are
    // the key's own unshifted character or its Qt name.
    static std::optional<KeyCombo> recordedFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

    // One compact object {"keyCode":…,"modifiers":…,"keyLabel":…}.
    QByteArray toJson() const;
    // Nothing unless the object has all three keys with their types (keyCode within 16
    // bits, modifiers a non-negative integer); other keys are ignored.
    static std::optional<KeyCombo> fromJson(QByteArrayView json);
};

// Stores the combination's JSON as data under `key`; nothing removes the key.
void storeKeyCombo(const QString& key, platform::SettingsStore& store, const std::optional<KeyCombo>& combo);
// The combination stored as data under `key`; nothing when absent, not data, or unreadable.
std::optional<KeyCombo> loadKeyCombo(const QString& key, const platform::SettingsStore& store);

// Modifier flags of Qt modifiers: Ctrl is control, Alt option, Meta (Super) command.
quint64 keyModifierFlags(Qt::KeyboardModifiers modifiers);

} // namespace parlo
