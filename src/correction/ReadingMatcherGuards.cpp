#include "correction/ReadingMatcherGuards.h"

#include "core/Normalization.h"
#include "core/TextDistance.h"
#include "correction/CommonKatakanaWords.h"
#include "correction/ReadingMatcher.h"

#include <array>
#include <vector>

namespace parlo::ReadingMatcher {

using namespace parlo::core;

namespace {

constexpr char16_t kKatakanaFirst = 0x30A1;
constexpr char16_t kKatakanaLast = 0x30FA;

// Everyday words shorter than this meet the border of a window by chance too often
// to count as cut (ケア in …ゴケアビッド…).
constexpr qsizetype kShortestCutWord = 3;

std::vector<QString> withoutSoundMarks(const QStringList& units)
{
    std::vector<QString> result;
    result.reserve(size_t(units.size()));
    for (QString unit : units) {
        for (QChar& c : unit)
            c = QChar(withoutSoundMark(c.unicode()));
        result.push_back(unit);
    }
    return result;
}

} // namespace

char16_t withoutSoundMark(char16_t c)
{
    static const auto table = [] {
        std::array<char16_t, kKatakanaLast - kKatakanaFirst + 1> bases{};
        for (char16_t k = kKatakanaFirst; k <= kKatakanaLast; ++k)
            bases[k - kKatakanaFirst] = Normalization::nfd(QString(QChar(k))).front().unicode();
        return bases;
    }();
    return c >= kKatakanaFirst && c <= kKatakanaLast ? table[c - kKatakanaFirst] : c;
}

qsizetype editsBeyondSoundMarks(const QStringList& a, const QStringList& b)
{
    const std::vector<QString> x = withoutSoundMarks(a);
    const std::vector<QString> y = withoutSoundMarks(b);
    return TextDistance::editDistance(std::span<const QString>(x), std::span<const QString>(y));
}

RunGuards::RunGuards(const QStringList& units, std::function<bool(const QString&)> isRegisteredReading)
    : units_(units), isRegisteredReading_(std::move(isRegisteredReading))
{
}

bool RunGuards::allow(qsizetype start, qsizetype length, bool exact,
                      const QStringList& readingNormalized)
{
    if (length == units_.size()) {
        return (exact || editsBeyondSoundMarks(normalizedUnits(units_), readingNormalized) <= 1)
            && !runIsEverydayText();
    }
    const qsizetype end = start + length;
    return exact && !isEverydayWord(start, length) && restCanBeWord(0, start)
        && restCanBeWord(end, units_.size()) && !cutsEverydayWord(start, end);
}

// Whether the run reads as everyday words only, one or several in a row (ディスコモード:
// ディスコ + モード).
bool RunGuards::runIsEverydayText()
{
    if (!runIsEverydayText_) {
        // split[i]: the first i units split into everyday words.
        std::vector<bool> split(size_t(units_.size()) + 1, false);
        split[0] = true;
        for (qsizetype to = 1; to <= units_.size(); ++to) {
            for (qsizetype from = 0; from < to && !split[size_t(to)]; ++from)
                split[size_t(to)] = split[size_t(from)] && isEverydayWord(from, to - from);
        }
        runIsEverydayText_ = split.back();
    }
    return *runIsEverydayText_;
}

bool RunGuards::isEverydayWord(qsizetype start, qsizetype length) const
{
    const QString text = units_.sliced(start, length).join(QString());
    return CommonKatakanaWords::all().contains(text) && !isRegisteredReading_(text);
}

// Whether the units [start, end) beside a window could be a word of their own: none,
// or at least two that do not open with ー, ッ or ン.
bool RunGuards::restCanBeWord(qsizetype start, qsizetype end) const
{
    if (start == end)
        return true;
    const QString& first = units_[start];
    return end - start >= 2 && first != u"ー" && first != u"ッ" && first != u"ン";
}

// Whether an everyday word reaches across a border of the window [start, end).
bool RunGuards::cutsEverydayWord(qsizetype start, qsizetype end) const
{
    for (const qsizetype border : {start, end}) {
        if (border == 0 || border == units_.size())
            continue;
        for (qsizetype from = 0; from < border; ++from) {
            for (qsizetype to = std::max(border + 1, from + kShortestCutWord); to <= units_.size(); ++to) {
                if (isEverydayWord(from, to - from))
                    return true;
            }
        }
    }
    return false;
}

} // namespace parlo::ReadingMatcher
