/*
 * Fixed kana data for the reading matcher: the small kana that join the character before them into
 * one unit, the consonant row of each katakana, and the voiced-to-unvoiced row pairs. Each
 * accessor returns a span over a constexpr array with static storage, so the views stay valid for
 * the whole program.
 */
#include "correction/ReadingMatcher.h"

namespace parlo::ReadingMatcher {

namespace {

// Small kana that join the character before them into one unit.
constexpr QStringView kSmallKana[] = {
    u"ァ",
    u"ィ",
    u"ゥ",
    u"ェ",
    u"ォ",
    u"ャ",
    u"ュ",
    u"ョ",
    u"ヮ",
    u"ヵ",
    u"ヶ",
};

// The consonant row of each katakana.
constexpr KanaRow kKanaRows[] = {
    {u'a', u"アイウエオァィゥェォヲ"},
    {u'k', u"カキクケコヵヶ"},
    {u'g', u"ガギグゲゴ"},
    {u's', u"サシスセソ"},
    {u'z', u"ザジズゼゾ"},
    {u't', u"タチツテトッ"},
    {u'd', u"ダヂヅデド"},
    {u'n', u"ナニヌネノン"},
    {u'h', u"ハヒフヘホ"},
    {u'b', u"バビブベボ"},
    {u'p', u"パピプペポ"},
    {u'm', u"マミムメモ"},
    {u'y', u"ヤユヨャュョ"},
    {u'r', u"ラリルレロ"},
    {u'w', u"ワヰヱヮ"},
    {u'v', u"ヴ"},
};

// Both b and p devoice to h, and v maps to b, so ヴ is compared against the バ row after devoicing.
constexpr std::pair<char16_t, char16_t> kDevoicedRows[] = {
    {u'g', u'k'},
    {u'z', u's'},
    {u'd', u't'},
    {u'b', u'h'},
    {u'p', u'h'},
    {u'v', u'b'},
};

} // namespace

std::span<const QStringView> smallKana()
{
    return kSmallKana;
}

std::span<const KanaRow> kanaRows()
{
    return kKanaRows;
}

std::span<const std::pair<char16_t, char16_t>> devoicedRows()
{
    return kDevoicedRows;
}

} // namespace parlo::ReadingMatcher
