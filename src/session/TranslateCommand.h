#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A dictation whose whole text asks for a translation (「これを日本語に翻訳して」) is a
// command: the selected English is translated instead of the words being inserted.
namespace parlo {

// Every phrase that counts as the command, in build order: lead + object + action for
// each lead, object and action (5 × 21 × 169), already in normalised form.
QStringList translateCommandPhraseList();
// The phrases as a set, built once on first use (thread-safe) and kept.
const QSet<QString>& translateCommandPhrases();

// Compatibility composition, then no whitespace or line breaks, no "," or "、", and no
// trailing ". 。 ! ? ！ ？". Nothing else changes ("えーと" stays apart from "えっと").
QString normalizeTranslateCommand(const QString& text);

// The longest recognised text (in characters) that is still looked at.
inline constexpr qsizetype translateCommandCharacterLimit = 256;

// Whether a recognised text is the command: the session allowed translation, the text
// has at most 256 characters, and its normal form is one of the phrases.
bool isTranslateCommand(const QString& recognised, bool sessionAllowsTranslation);

} // namespace parlo
