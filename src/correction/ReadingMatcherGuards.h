#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlo::ReadingMatcher {

// Guards of the reading matcher against everyday words. The distance rules alone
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

} // namespace parlo::ReadingMatcher
