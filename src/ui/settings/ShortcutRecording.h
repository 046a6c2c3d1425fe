#pragma once

#include "shortcuts/KeyCombo.h"
#include "ui/shared/ViewTexts.h"

#include <QString>
#include <Qt>

#include <optional>

// The recorder row's decisions and texts, apart from the widget.
namespace parlo::ui {

// What one key press means to a running capture.
struct CapturedKey {
    enum class Kind {
        modifierOnly, // a modifier pressed alone: not a key yet, nothing changes
        cancel, // Escape, with or without modifiers
        refused, // a key without Ctrl, Alt or Super: the refusal note, the capture goes on
        unusableKey, // a key no shortcut can use (変換, 無変換, ¥ …): its own note, the capture goes on
        accepted, // `combo` is the new combination
    };

    Kind kind = Kind::refused;
    std::optional<KeyCombo> combo;

    bool operator==(const CapturedKey&) const = default;
};

// The recorder's rule for a Qt key press (the recording rule of KeyCombo).
CapturedKey interpretCapturedKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The capture button's label and whether "消去" is offered beside it.
struct ShortcutRecorderPresentation {
    QString buttonTitle;
    bool showsClear = false;

    bool operator==(const ShortcutRecorderPresentation&) const = default;
};

ShortcutRecorderPresentation presentShortcutRecorder(bool capturing, const std::optional<KeyCombo>& combo);

// The note after a capture ended: a cancel with nothing stored says the key is
// unchanged; every other end keeps the note as it was.
QString noteAfterCapture(const QString& note, bool cancelled, bool hasCombo);

} // namespace parlo::ui
