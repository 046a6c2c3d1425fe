#include "ui/settings/ShortcutRecording.h"

#include "shortcuts/KeyCodes.h"

namespace parlo::ui {

namespace {

bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

CapturedKey interpretCapturedKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Qt reports a modifier pressed alone as a key of its own; it only starts a combination.
    if (isModifierKey(qtKey) || qtKey == Qt::Key_unknown || qtKey == 0)
        return {CapturedKey::Kind::modifierOnly, std::nullopt};
    if (qtKey == Qt::Key_Escape)
        return {CapturedKey::Kind::cancel, std::nullopt};
    // A key outside the table can never be registered: saying that a modifier is
    // missing would send the user after the wrong fault.
    if (!keyCodeForQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier)))
        return {CapturedKey::Kind::unusableKey, std::nullopt};
    if (auto combo = KeyCombo::recordedFromQtKey(qtKey, modifiers))
        return {CapturedKey::Kind::accepted, std::move(combo)};
    return {CapturedKey::Kind::refused, std::nullopt};
}

ShortcutRecorderPresentation presentShortcutRecorder(bool capturing, const std::optional<KeyCombo>& combo)
{
    if (capturing)
        return {ShortcutRecorderTexts::capturing, false};
    if (combo)
        return {combo->displayLabel(), true};
    return {ShortcutRecorderTexts::empty, false};
}

QString noteAfterCapture(const QString& note, bool cancelled, bool hasCombo)
{
    return cancelled && !hasCombo ? ShortcutRecorderTexts::unchanged : note;
}

} // namespace parlo::ui
