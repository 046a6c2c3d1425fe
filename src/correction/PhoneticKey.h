#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <span>

// Phonetic keys for deciding whether a katakana word and a Latin spelling can be the
// same name: a short string of consonants in which the sounds that katakana merges
// are merged too. Pure functions; the tables are built once on first use.
namespace parlo {

// The key of a text that is already lower-case Latin (a romanised katakana word or a
// rewritten English spelling). Letter case is not changed.
QString phoneticKey(const QString& text);
// The English key of a word: lower-cased, spelling patterns rewritten, then keyed.
QString simplifyEnglishSpelling(const QString& word);
// 0, 0.5 or 1: the cost of one key character standing where another stands.
double phoneticSubstitutionCost(QStringView a, QStringView b);
// Weighted edit distance between two keys (insert and delete cost 1).
double phoneticDistance(const QString& a, const QString& b);
// Whether a katakana word can be a transliteration of an English spelling.
bool katakanaMatchesEnglish(const QString& katakana, const QString& english);

// Ordinary English words that are never treated as names; look up lower-cased.
const QSet<QString>& commonEnglishWords();
// The same words as stored, alphabetically (PhoneticKeyWords.cpp).
std::span<const QStringView> commonEnglishWordList();

namespace PhoneticKey {

// Katakana romanised by the reverse Latin-Katakana transliteration, lower-cased,
// with "u~" written "w" and every other "~" removed: ギットハブ → gittohabu.
QString romanizedKatakana(const QString& katakana);
// The match test of katakanaMatchesEnglish on keys computed beforehand.
bool keysMatch(const QString& katakanaKey, const QString& englishKey);

// Fixed data (PhoneticKeyTables.cpp).
std::span<const QStringView> skipCharacters();
std::span<const QStringView> nearPairs();
std::span<const QStringView> cEquivalents();

} // namespace PhoneticKey
} // namespace parlo
