/*
 * Checks TextDistance's edit distance and longest-common-subsequence length over QStrings, split
 * into graphemes or Unicode scalars, and over int spans. Hand-made tables pin known answers. A
 * limit test shows that a bounded call reports limit plus one once the distance passes the limit.
 * A seeded random test compares the results against plain full-table reference versions.
 */
#include "core/TextDistance.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::core;
using TextDistance::Unit;

namespace {

// One row of the table: edit is checked in both argument orders, because edit distance is
// symmetric, while lcs is checked only in the order given.
struct DistanceCase {
    QString a;
    QString b;
    Unit unit;
    qsizetype edit;
    qsizetype lcs;
};

TEST(TextDistance, SmallTables)
{
    // The last two rows show that no normalisation happens. Precomposed ガ and カ followed by a
    // combining sound mark are different graphemes, while by scalars the bare カ still matches one
    // unit.
    const DistanceCase cases[] = {
        {u""_s, u""_s, Unit::Grapheme, 0, 0},
        {u""_s, u"あいう"_s, Unit::Grapheme, 3, 0},
        {u"kitten"_s, u"sitting"_s, Unit::Grapheme, 3, 4},
        {u"ABCBDAB"_s, u"BDCABA"_s, Unit::Grapheme, 5, 4},
        {u"あいう"_s, u"あえう"_s, Unit::Grapheme, 1, 2},
        {u"今日は晴れ"_s, u"今日は晴れ"_s, Unit::Scalar, 0, 5},
        // A ZWJ family is one grapheme but five scalars.
        {u"👨‍👩‍👧"_s, u""_s, Unit::Grapheme, 1, 0},
        {u"👨‍👩‍👧"_s, u""_s, Unit::Scalar, 5, 0},
        // Equal clusters made of several code units compare equal.
        {u"a👍🏽b"_s, u"👍🏽ab"_s, Unit::Grapheme, 2, 2},
        {u"ガ"_s, u"カ\u3099"_s, Unit::Grapheme, 1, 0},
        {u"カ\u3099"_s, u"カ"_s, Unit::Scalar, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.a + u" / "_s + c.b));
        EXPECT_EQ(TextDistance::editDistance(c.a, c.b, c.unit), c.edit);
        EXPECT_EQ(TextDistance::editDistance(c.b, c.a, c.unit), c.edit);
        EXPECT_EQ(TextDistance::lcsLength(c.a, c.b, c.unit), c.lcs);
    }
}

TEST(TextDistance, LimitStopsEarlyButStaysExactBelowIt)
{
    // With limit 2, the distance 6 and distance 5 cases both return 3, the limit plus one.
    // kitten/sitting, at or under its limit, keeps the exact 3.
    EXPECT_EQ(TextDistance::editDistance(u"abcdef"_s, u"ghijkl"_s, Unit::Grapheme, 2), 3);
    EXPECT_EQ(TextDistance::editDistance(u"abcdef"_s, u"a"_s, Unit::Grapheme, 2), 3);
    EXPECT_EQ(TextDistance::editDistance(u"kitten"_s, u"sitting"_s, Unit::Grapheme, 3), 3);
    EXPECT_EQ(TextDistance::editDistance(u"kitten"_s, u"sitting"_s, Unit::Grapheme, 10), 3);
    EXPECT_EQ(TextDistance::editDistance(u""_s, u""_s, Unit::Grapheme, 0), 0);
}

// Full-table reference implementations.
qsizetype referenceEdit(const std::vector<int>& a, const std::vector<int>& b)
{
    // Row 0 and column 0 hold the cost of inserting or deleting a whole prefix. Each inner cell
    // takes the cheapest of deletion, insertion, and match or substitution.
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

// A matching pair extends the diagonal. Otherwise the better of dropping one element from either
// side is kept, and row and column 0 stay zero from value-initialisation.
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
    // A fixed seed keeps the 200 rounds reproducible. Lengths fall in 0 to 24 and values in 0 to
    // 3, so there are many matches and some empty inputs.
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
        // With limit 3, the bounded result must equal the exact distance up to 3 and be exactly 4
        // beyond it.
        ASSERT_EQ(bounded, std::min<qsizetype>(referenceEdit(a, b), 4));
    }
}

} // namespace
