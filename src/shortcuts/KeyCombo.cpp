/*
 * Builds, labels and persists recorded shortcuts. recorded applies the recorder's rule and fixes
 * the label through labelFor; recordedFromQtKey first maps a Qt key and modifiers onto stored
 * codes and flags. toJson and fromJson give the stored form, which storeKeyCombo and loadKeyCombo
 * keep under a settings key, and displayLabel rebuilds the visible text from the stored fields.
 */
#include "shortcuts/KeyCombo.h"

#include "core/Characters.h"
#include "core/JsonParser.h"
#include "core/JsonWriter.h"
#include "platform/settings/SettingsStore.h"
#include "shortcuts/KeyCodes.h"
#include "shortcuts/Logging.h"

#include <QKeySequence>

namespace parlo {

namespace {

// True when any Unicode scalar is below 0x20, so typed control characters such as a carriage
// return or tab never become a label.
bool hasControlScalar(const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        if (c < 0x20)
            return true;
    }
    return false;
}

// Preference order: this desktop's key name, then the typed characters upper-cased, then a
// fallback with the code. Code 36 gives "Return"; code 0 with "a" gives "A"; an unnamed code with
// empty characters gives the fallback.
QString labelFor(quint16 keyCode, const QString& characters)
{
    if (auto name = keyNames().constFind(keyCode); name != keyNames().constEnd())
        return *name;
    if (!characters.isEmpty() && !hasControlScalar(characters))
        return core::Characters::uppercased(characters);
    return QStringLiteral("キー") + QString::number(keyCode);
}

} // namespace

QString KeyCombo::displayLabel() const
{
    QStringList parts = modifierNames(modifiers);
    // A named key overrides the stored label; other keys show keyLabel. Example: control and
    // option with code 0 and label "A" gives "Ctrl+Alt+A".
    parts << keyNames().value(keyCode, keyLabel);
    return parts.join(u'+');
}

std::optional<KeyCombo> KeyCombo::recorded(quint16 keyCode, quint64 modifierFlags, const QString& characters)
{
    if (keyCode == KeyCode::escape)
        return std::nullopt;
    // Shift alone does not qualify: Shift+A gives nothing, while Shift+F5 is kept.
    if (!(modifierFlags & KeyModifier::qualifying) && !isFunctionKey(keyCode))
        return std::nullopt;
    // Only the four stored modifier bits survive, so numericPad, capsLock and function are dropped
    // here.
    return KeyCombo{keyCode, modifierFlags & KeyModifier::stored, labelFor(keyCode, characters)};
}

std::optional<KeyCombo> KeyCombo::recordedFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const auto keyCode = keyCodeForQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (!keyCode)
        return std::nullopt;
    // Qt names printable keys by their upper-case character; the rule upper-cases anyway.
    const QString characters = (qtKey >= 0x20 && qtKey < 0x7f)
        ? QString(QChar(qtKey)).toLower()
        : QKeySequence(qtKey).toString(QKeySequence::PortableText);
    return recorded(*keyCode, keyModifierFlags(modifiers), characters);
}

QByteArray KeyCombo::toJson() const
{
    const core::JsonObject object{
        {QStringLiteral("keyCode"), keyCode},
        {QStringLiteral("modifiers"), modifiers},
        {QStringLiteral("keyLabel"), keyLabel},
    };
    // Integers and text always encode.
    return core::writeJson(object).valueOr(QByteArray());
}

std::optional<KeyCombo> KeyCombo::fromJson(QByteArrayView json)
{
    const auto parsed = core::parseJson(json);
    if (!parsed)
        return std::nullopt;
    const core::JsonObject* object = parsed->objectIf();
    if (!object)
        return std::nullopt;
    const auto keyCode = object->get<quint16>("keyCode");
    const auto modifiers = object->get<quint64>("modifiers");
    const auto keyLabel = object->get<QString>("keyLabel");
    if (!keyCode || !modifiers || !keyLabel)
        return std::nullopt;
    return KeyCombo{*keyCode, *modifiers, *keyLabel};
}

void storeKeyCombo(const QString& key, platform::SettingsStore& store, const std::optional<KeyCombo>& combo)
{
    // An empty JSON, from no combination or a failed encode, removes the key instead of storing
    // empty data.
    const QByteArray json = combo ? combo->toJson() : QByteArray();
    if (json.isEmpty())
        store.remove(key);
    else
        store.set(key, json);
}

std::optional<KeyCombo> loadKeyCombo(const QString& key, const platform::SettingsStore& store)
{
    const auto data = store.dataValue(key);
    if (!data)
        return std::nullopt;
    // An absent key returns nothing silently; present but unparsable data is logged and also
    // returns nothing.
    std::optional<KeyCombo> combo = KeyCombo::fromJson(*data);
    if (!combo)
        qCWarning(shortcutsLog) << "the stored key combination" << key << "is unreadable and is ignored";
    return combo;
}

quint64 keyModifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= KeyModifier::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= KeyModifier::control;
    if (modifiers & Qt::AltModifier)
        flags |= KeyModifier::option;
    if (modifiers & Qt::MetaModifier)
        flags |= KeyModifier::command;
    if (modifiers & Qt::KeypadModifier)
        flags |= KeyModifier::numericPad;
    return flags;
}

} // namespace parlo
