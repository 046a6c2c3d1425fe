#pragma once

#include <QString>
#include <QStringList>

// Text helpers shared by the output validator and its alignment checks. A character is
// a grapheme cluster; a "character list" is a QStringList of single graphemes.
namespace parlo::ValidatorText {

// The matched substrings of every match of an ICU `pattern` (no options) in `text`, in
// order; none when the pattern does not compile.
QStringList regexMatches(const QString& pattern, const QString& text);

// U+FF01–U+FF5E to the ASCII character of the same shape, U+3000 to a space.
QString foldFullwidthASCII(const QString& text);

// The text lower-cased, reduced to its characters whose first scalar is alphabetic or
// has a numeric value (kana, kanji, ー, letters, digits).
QStringList comparableCharacters(const QString& text);

// Kanji scalar: U+3400–U+4DBF, U+4E00–U+9FFF, U+F900–U+FAFF.
bool isKanjiScalar(char32_t c);
// Every scalar in U+3040–U+309F (false for the empty text).
bool isHiraganaOnly(const QString& character);
// Every scalar in U+30A0–U+30FF (false for the empty text).
bool isKatakanaOnly(const QString& character);
// One ASCII scalar (or CR LF) that is a letter / a letter or a number.
bool isAsciiLetter(const QString& character);
bool isAsciiAlphanumeric(const QString& character);

// Length of the longest common subsequence of two character lists.
qsizetype lcsLength(const QStringList& a, const QStringList& b);

} // namespace parlo::ValidatorText
