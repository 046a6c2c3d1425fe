#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Character tests shared by the rule-based correction steps. A "character" is an
// extended grapheme cluster; the tests look at its first scalar unless they say
// otherwise, which is how letter, number and white-space tests classify a character.
namespace parlo::TextCharacters {

// The characters of `text` in order, as views into it (keep `text` alive).
QList<QStringView> characters(QStringView text);
qsizetype count(QStringView text);
QStringView firstCharacter(QStringView text);
QStringView lastCharacter(QStringView text);

// White_Space property: spaces, U+3000, tab and line breaks.
bool isWhiteSpace(QStringView character);
// Some scalar of the character is neither punctuation (P*) nor a symbol (S*). The
// empty text is not a word character.
bool isWordCharacter(QStringView character);
// Alphabetic property (Latin letters, kana, kanji, ー).
bool isLetter(QStringView character);
// Any numeric value (digits of every script, ①, 五).
bool isNumber(QStringView character);
bool isUppercase(QStringView character);
bool isLowercase(QStringView character);

bool containsUppercase(QStringView text);
bool containsLowercase(QStringView text);

// ASCII text without CR LF: every UTF-16 unit is one character.
bool isPlainAscii(QStringView text);

// Characters::lowercased and Characters::caseFolded, without ICU when the only cased
// letters the text can hold are ASCII (ASCII, kana, kanji, CJK marks).
QString lowercased(const QString& text);
QString caseFolded(const QString& text);

} // namespace parlo::TextCharacters
