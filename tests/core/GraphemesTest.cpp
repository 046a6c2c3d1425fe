/*
 * Exercises grapheme clusters: counting and splitting user-perceived characters, mapping between
 * cluster indices and UTF-16 offsets, cutting text only at cluster boundaries, and walking a text
 * with GraphemeCursor. The shared mixed string below is the fixture for the offset and cutting
 * tests.
 */
#include "core/GraphemeCursor.h"
#include "core/Graphemes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

struct CountCase {
    const char* name;
    QString text;
    qsizetype graphemes;
};

// Lets googletest print a case by its name instead of dumping the QString.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class GraphemeCount : public testing::TestWithParam<CountCase> {};

TEST_P(GraphemeCount, CountsUserPerceivedCharacters)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(Graphemes::count(c.text), c.graphemes);
    EXPECT_EQ(Graphemes::split(c.text).size(), c.graphemes);
    // Joining the split pieces must give back the exact text, so splitting loses nothing.
    EXPECT_EQ(Graphemes::split(c.text).join(QString()), c.text);
}

// Each case's name becomes the test name. CR LF forms one cluster while LF CR stays two, and each
// pair of regional indicators forms one flag.
INSTANTIATE_TEST_SUITE_P(
    Texts, GraphemeCount,
    testing::Values(CountCase{"empty", u""_s, 0}, CountCase{"ascii", u"abc"_s, 3},
                    CountCase{"crlf", u"a\r\nb"_s, 3}, CountCase{"lfcr", u"\n\r"_s, 2},
                    CountCase{"skinTone", u"👍🏽"_s, 1},
                    CountCase{"zwjFamily", u"👨‍👩‍👧"_s, 1},
                    CountCase{"flags", u"🇯🇵🇺🇸"_s, 2},
                    CountCase{"combiningAcute", u"e\u0301"_s, 1},
                    CountCase{"combiningVoicedMark", u"カ\u3099ラス"_s, 3},
                    CountCase{"halfwidthVoicedMark", u"ｶﾞ"_s, 1},
                    CountCase{"japanese", u"日本語です。"_s, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// a | 👍🏽 | é (e + U+0301) | CR LF | z  →  UTF-16 boundaries 0 1 5 7 9 10
const QString mixed = u"a👍🏽e\u0301\r\nz"_s;

TEST(Graphemes, BoundariesAndOffsetMapping)
{
    EXPECT_EQ(Graphemes::boundaries(mixed), (QList<qsizetype>{0, 1, 5, 7, 9, 10}));
    EXPECT_EQ(Graphemes::boundaries(QString()), QList<qsizetype>{0});

    // offsetOf clamps an index past the end to the text length: both 5 and 9 give 10.
    EXPECT_EQ(Graphemes::offsetOf(mixed, 0), 0);
    EXPECT_EQ(Graphemes::offsetOf(mixed, 2), 5);
    EXPECT_EQ(Graphemes::offsetOf(mixed, 5), 10);
    EXPECT_EQ(Graphemes::offsetOf(mixed, 9), 10);

    // indexAt returns the cluster that contains an offset. The end offset 10 gives the count, 5.
    EXPECT_EQ(Graphemes::indexAt(mixed, 0), 0);
    EXPECT_EQ(Graphemes::indexAt(mixed, 3), 1); // inside the emoji
    EXPECT_EQ(Graphemes::indexAt(mixed, 5), 2);
    EXPECT_EQ(Graphemes::indexAt(mixed, 8), 3); // between CR and LF
    EXPECT_EQ(Graphemes::indexAt(mixed, 10), 5);

    EXPECT_TRUE(Graphemes::isBoundary(mixed, 5));
    // Offset 6 lies between e and its combining accent.
    EXPECT_FALSE(Graphemes::isBoundary(mixed, 6));
    EXPECT_FALSE(Graphemes::isBoundary(mixed, 8));
    EXPECT_TRUE(Graphemes::isBoundary(mixed, 10));
}

TEST(Graphemes, CutsNeverSplitACluster)
{
    // A count beyond the number of clusters clamps to the whole text, and a mid start past the end
    // gives an empty string.
    EXPECT_EQ(Graphemes::prefix(mixed, 2), u"a👍🏽"_s);
    EXPECT_EQ(Graphemes::prefix(mixed, 0), QString());
    EXPECT_EQ(Graphemes::prefix(mixed, 50), mixed);
    EXPECT_EQ(Graphemes::suffix(mixed, 2), u"\r\nz"_s);
    EXPECT_EQ(Graphemes::suffix(mixed, 50), mixed);
    EXPECT_EQ(Graphemes::suffix(mixed, 0), QString());
    EXPECT_EQ(Graphemes::mid(mixed, 1, 2), u"👍🏽e\u0301"_s);
    EXPECT_EQ(Graphemes::mid(mixed, 3), u"\r\nz"_s);
    EXPECT_EQ(Graphemes::mid(mixed, 4, 10), u"z"_s);
    EXPECT_EQ(Graphemes::mid(mixed, 7, 1), QString());
}

TEST(Graphemes, NestedCursorsOnOneThread)
{
    // While a cursor walks one text, other grapheme work on the same thread must not
    // disturb it (it then runs on a temporary iterator).
    const QString outer = u"a🇯🇵c"_s;
    GraphemeCursor cursor(outer);
    QList<qsizetype> ends;
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        EXPECT_EQ(Graphemes::count(u"👨‍👩‍👧x"_s), 2);
        ends.append(end);
    }
    // Each value is a UTF-16 end offset: the flag takes four units, so it ends at 5. next returns
    // a negative value once the text is used up.
    EXPECT_EQ(ends, (QList<qsizetype>{1, 5, 6}));
}

} // namespace
