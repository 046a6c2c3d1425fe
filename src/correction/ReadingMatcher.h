#pragma once

#include "vocabulary/Vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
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
// The best unambiguous window of a katakana run, or nothing.
std::optional<Match> bestMatch(const QString& run, const QList<Reading>& readings);
// A transcript word that must not be corrected to `term`: all lower case, a common
// English word, or the term plus "s", "d" or digits.
bool isProtectedWord(const QString& word, const QString& term);

// Guards against everyday words (ReadingMatcherGuards.cpp). The distance rules alone
// take an everyday word for a name whose reading merely sounds like it or contains it
// (ポイント for パワーポイント, two units short; セットアップ for スケッチアップ), and cut words
// in half where a window inside a longer run comes near a reading (グラフィックスカード →
// グ + ロブロックス). A recogniser that mishears a name gets a sound or two wrong, not
// the shape of the word; so a near match must be the whole run, at most one unit
// beyond sound marks away from the reading; a reading inside a longer run must stand
// there exactly, where words can start and end; and everyday words and compounds of
// them stay as they are unless registered.
class RunGuards {
public:
    // `units`: the run's units as written, kept by reference (it outlives the guards).
    // `isRegisteredReading`: whether a text is a registered kana spelling, units
    // joined; an everyday word among them is matched like any other.
    RunGuards(const QStringList& units, std::function<bool(const QString&)> isRegisteredReading);

    // Whether a window of `length` units at `start`, which the distance rules accepted
    // against a reading with the normalized units `readingNormalized` (exactly when
    // `exact`), may be replaced.
    bool allow(qsizetype start, qsizetype length, bool exact, const QStringList& readingNormalized);

private:
    bool runIsEverydayText();
    bool isEverydayWord(qsizetype start, qsizetype length) const;
    bool restCanBeWord(qsizetype start, qsizetype end) const;
    bool cutsEverydayWord(qsizetype start, qsizetype end) const;

    const QStringList& units_;
    std::function<bool(const QString&)> isRegisteredReading_;
    std::optional<bool> runIsEverydayText_; // worked out on first need
};

// Insertions, deletions and substitutions of units that take more than adding or
// removing sound marks (ド for ト: none; ル for バ, or a missing unit: one each).
qsizetype editsBeyondSoundMarks(const QStringList& a, const QStringList& b);
// A katakana without its sound mark (ガ → カ, パ → ハ, ヴ → ウ); anything else as it is.
char16_t withoutSoundMark(char16_t c);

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
