#include "core/TextDistance.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace parlo::core;
using TextDistance::Unit;

namespace {

struct DistanceCase {
    QString a;
    QString b;
    Unit unit;
    qsizetype edit;
    qsizetype lcs;
};

TEST(TextDistance, SmallTables)
{
    const DistanceCase cases[] = {
        {u""_qs, u""_qs, Unit::Grapheme, 0, 0},
        {u""_qs, u"あいう"_qs, Unit::Grapheme, 3, 0},
        {u"kitten"_qs, u"sitting"_qs, Unit::Grapheme, 3, 4},
        {u"ABCBDAB"_qs, u"BDCABA"_qs, Unit::Grapheme, 5, 4},
        {u"あいう"_qs, u"あえう"_qs, Unit::Grapheme, 1, 2},
        {u"今日は晴れ"_qs, u"今日は晴れ"_qs, Unit::Scalar, 0, 5},
        // A ZWJ family is one grapheme but five scalars.
        {u"👨‍👩‍👧"_qs, u""_qs, Unit::Grapheme, 1, 0},
        {u"👨‍👩‍👧"_qs, u""_qs, Unit::Scalar, 5, 0},
        // Equal clusters made of several code units compare equal.
        {u"a👍🏽b"_qs, u"👍🏽ab"_qs, Unit::Grapheme, 2, 2},
        {u"ガ"_qs, u"カ\u3099"_qs, Unit::Grapheme, 1, 0},
        {u"カ\u3099"_qs, u"カ"_qs, Unit::Scalar, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.a + u" / "_qs + c.b));
        EXPECT_EQ(TextDistance::editDistance(c.a, c.b, c.unit), c.edit);
        EXPECT_EQ(TextDistance::editDistance(c.b, c.a, c.unit), c.edit);
        EXPECT_EQ(TextDistance::lcsLength(c.a, c.b, c.unit), c.lcs);
    }
}

TEST(TextDistance, LimitStopsEarlyButStaysExactBelowIt)
{
    EXPECT_EQ(TextDistance::editDistance(u"abcdef"_qs, u"ghijkl"_qs, Unit::Grapheme, 2), 3);
    EXPECT_EQ(TextDistance::editDistance(u"abcdef"_qs, u"a"_qs, Unit::Grapheme, 2), 3);
    EXPECT_EQ(TextDistance::editDistance(u"kitten"_qs, u"sitting"_qs, Unit::Grapheme, 3), 3);
    EXPECT_EQ(TextDistance::editDistance(u"kitten"_qs, u"sitting"_qs, Unit::Grapheme, 10), 3);
    EXPECT_EQ(TextDistance::editDistance(u""_qs, u""_qs, Unit::Grapheme, 0), 0);
}

// Full-table reference implementations.
qsizetype referenceEdit(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<std::vector<qsizetype>> d(a.size() + 1, std::vector<qsizetype>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = qsizetype(i);
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = qsizetype(j);
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    return d[a.size()][b.size()];
}

qsizetype referenceLcs(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<std::vector<qsizetype>> l(a.size() + 1, std::vector<qsizetype>(b.size() + 1));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            l[i][j] = a[i - 1] == b[j - 1] ? l[i - 1][j - 1] + 1
                                           : std::max(l[i - 1][j], l[i][j - 1]);
    return l[a.size()][b.size()];
}

TEST(TextDistance, OneRowMatchesFullTableOnRandomSequences)
{
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        std::vector<int> a(random.bounded(0, 25));
        std::vector<int> b(random.bounded(0, 25));
        for (int& x : a)
            x = random.bounded(4);
        for (int& x : b)
            x = random.bounded(4);
        const std::span<const int> sa(a), sb(b);
        ASSERT_EQ(TextDistance::editDistance(sa, sb), referenceEdit(a, b));
        ASSERT_EQ(TextDistance::lcsLength(sa, sb), referenceLcs(a, b));
        const qsizetype bounded = TextDistance::editDistance(sa, sb, 3);
        ASSERT_EQ(bounded, std::min<qsizetype>(referenceEdit(a, b), 4));
    }
}

} // namespace
