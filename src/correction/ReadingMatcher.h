#pragma once

#include "vocabulary/Vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

// Catches what exact vocabulary replacement misses: katakana written slightly
// differently from a registered reading (a voiced consonant for an unvoiced one, a
// missing or extra ー, a reading inside a longer run), Latin words one letter away
// from a registered name, and runs that start in Latin letters and go on in katakana.
// Pure functions; the kana tables are built once.
namespace parlo::ReadingMatcher {

// One registered spelling prepared for matching.
struct Reading {
    QStringList units;      // the katakana units as written
    QStringList normalized; // the units used for comparison
    QString term;           // what a match is replaced by
};

struct Change {
    QString original;    // the transcript text that was replaced
    QString replacement; // the term
    friend bool operator==(const Change&, const Change&) = default;
};

struct Result {
    QString text;
    QList<Change> changes; // in transcript order
};

struct Match {
    QString text; // the matched part of the run, as written
    QString term;
};

Result apply(const QString& text, const QList<Vocabulary::Entry>& entries);
// The corrections every text of a session gets: the registered replacements, then the
// katakana matched to registered readings.
Result applyWithVocabulary(const QString& text, const Vocabulary& vocabulary);

// Readings of every katakana (or hiragana) alias and term, aliases first, entry order.
QList<Reading> readings(const QList<Vocabulary::Entry>& entries);
// Katakana units: a character with its following small kana; ー and ッ are units of
// their own. Empty when the text is not a kana reading.
QStringList units(const QString& text);
// Units without ー, with ヂ → ジ, ヅ → ズ, ヲ → オ.
QStringList normalizedUnits(const QStringList& units);
// Same consonant row after devoicing (ガ ~ カ, ド ~ ト), or ヴ against a バ-row unit.
bool unitsSimilar(const QString& a, const QString& b);
// Edit distance: insert and delete 1, substitute 0 / 0.5 (similar) / 1.5.
double unitDistance(const QStringList& a, const QStringList& b);
// Plain edit distance over characters.
qsizetype editDistance(QStringView a, QStringView b);
// The best unambiguous window of a katakana run that the guards allow
// (ReadingMatcherGuards.h), or nothing.
std::optional<Match> bestMatch(const QString& run, const QList<Reading>& readings);
// A transcript word that must not be corrected to `term`: all lower case, a common
// English word, or the term plus "s", "d" or digits.
bool isProtectedWord(const QString& word, const QString& term);

// Fixed data (ReadingMatcherTables.cpp).
struct KanaRow {
    char16_t row;           // the row letter
    QStringView characters; // the katakana of the row
};
std::span<const QStringView> smallKana();
std::span<const KanaRow> kanaRows();
// Row letter pairs (voiced → unvoiced); other rows stand for themselves.
std::span<const std::pair<char16_t, char16_t>> devoicedRows();

} // namespace parlo::ReadingMatcher
