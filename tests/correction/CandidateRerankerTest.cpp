/*
 * Tests rerank(), which takes recognition segments that each hold alternative candidates, plus
 * vocabulary spellings and on-screen text. It returns the joined text and the heard-to-written
 * changes it made. A parameterised table covers the scoring rules, and separate tests cover
 * grouping, ties, the helper functions and vocabulary that differs between calls.
 */
#include "correction/CandidateReranker.h"

#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::CandidateReranker;

namespace {

using Segments = QList<QStringList>;

// screen is on-screen text used as extra context; changes lists the expected heard and written
// pair for each replaced stretch.
struct Case {
    const char* name;
    Segments segments;
    QStringList spellings;
    QString screen;
    QString expected;
    QList<Change> changes;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class Rerank : public testing::TestWithParam<Case> {};

TEST_P(Rerank, PicksTheCombinationThatMentionsTheVocabulary)
{
    const Result result = rerank(GetParam().segments, GetParam().spellings, GetParam().screen);
    EXPECT_EQ(result.text, GetParam().expected);
    EXPECT_EQ(result.changes, GetParam().changes);
}

// For the overlap row, with spellings aa and ab, aaa scores 1 (one aa, no ab) and aab scores 2, so
// aab wins. Counting overlapping aa in aaa would tie at 2 and keep the earlier aaa. The first row
// shows that surrounding spaces are trimmed.
INSTANTIATE_TEST_SUITE_P(Table, Rerank, testing::Values(
    Case{"no segments", {}, {u"GitHub"_s}, {}, {}, {}},
    Case{"single candidates only", {{u" これは"_s}, {u"ペンです "_s}}, {u"ペン"_s}, {},
         u"これはペンです"_s, {}},
    Case{"vocabulary term wins",
         {{u"これは"_s}, {u"ギットハブ"_s, u"ギッドハブ"_s, u"GitHub"_s}, {u"です"_s}},
         {u"GitHub"_s}, {}, u"これはGitHubです"_s, {{u"ギットハブ"_s, u"GitHub"_s}}},
    Case{"a registered reading ties with the term",
         {{u"これは"_s}, {u"ギッドハブ"_s, u"ギットハブ"_s, u"GitHub"_s}, {u"です"_s}},
         {u"GitHub"_s, u"ギットハブ"_s}, {}, u"これはギットハブです"_s,
         {{u"ギッドハブ"_s, u"ギットハブ"_s}}},
    Case{"equal keys give one candidate",
         {{u"Git hub"_s, u"GitHub"_s}}, {u"GitHub"_s}, {}, u"Git hub"_s, {}},
    Case{"only the first four candidates",
         {{u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"GitHub"_s, u"a6"_s}}, {u"GitHub"_s}, {},
         u"a1"_s, {}},
    Case{"a spelling across a group",
         {{u"ギット"_s, u"Git"_s}, {u"ハブ"_s, u"Hub"_s}}, {u"GitHub"_s}, {}, u"GitHub"_s,
         {{u"ギットハブ"_s, u"GitHub"_s}}},
    Case{"a spelling completed by the next segment",
         {{u"ギット"_s, u"Git"_s}, {u"Hub"_s}}, {u"GitHub"_s}, {}, u"GitHub"_s,
         {{u"ギット"_s, u"Git"_s}}},
    Case{"one-character and blank spellings never score",
         {{u"x"_s, u"y"_s}, {u"あ"_s, u"い"_s}}, {u"y"_s, u"い"_s, u"  "_s}, {}, u"xあ"_s, {}},
    Case{"screen text decides without vocabulary",
         {{u"こうせい"_s, u"構成"_s, u"校正"_s}}, {}, u"原稿の校正を依頼"_s, u"校正"_s,
         {{u"こうせい"_s, u"校正"_s}}},
    Case{"counted occurrences do not overlap",
         {{u"aaa"_s, u"aab"_s}}, {u"aa"_s, u"ab"_s}, {}, u"aab"_s, {{u"aaa"_s, u"aab"_s}}},
    Case{"case-insensitive matching",
         {{u"github"_s, u"ギットハブ"_s}}, {u"GitHub"_s}, {}, u"github"_s, {}},
    Case{"empty segment keeps its place",
         {{}, {u"ギットハブ"_s, u"GitHub"_s}}, {u"GitHub"_s}, {}, u"GitHub"_s,
         {{u"ギットハブ"_s, u"GitHub"_s}}}));

TEST(Rerank, FiveSegmentsFormGroupsOfFourAndOne)
{
    // The second group sees the first group's choice for its last segment as context.
    const Segments segments{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s, u"f"_s},
                            {u"g"_s, u"Git"_s}, {u"ハブ"_s, u"Hub"_s}};
    // eGit spans the third and fourth segments, so the first group picks e and Git. GitHub then
    // needs Git from the first group plus Hub from the second.
    const Result result = rerank(segments, {u"GitHub"_s, u"eGit"_s}, {});
    EXPECT_EQ(result.text, u"aceGitHub"_s);
    // The first group's change is reported as its whole joined text, aceg to aceGit, and the
    // second group's as its one segment.
    EXPECT_EQ(result.changes, (QList<Change>{{u"aceg"_s, u"aceGit"_s}, {u"ハブ"_s, u"Hub"_s}}));
}

TEST(Rerank, TiesKeepTheEarlierCombination)
{
    // GitHub and GitHubです each contain the term once, so the tie keeps GitHub, the earlier
    // candidate.
    const Result result = rerank({{u"x1"_s, u"GitHub"_s, u"GitHubです"_s}}, {u"GitHub"_s}, {});
    EXPECT_EQ(result.text, u"GitHub"_s);
}

TEST(Rerank, Helpers)
{
    // key lowercases and keeps only letters and digits, fullwidth digits included.
    EXPECT_EQ(key(u"Git-Hub ２０２４！"_s), u"github２０２４"_s);
    // candidates keeps the first of each key: 、 shares the key of 。, and hello! shares the key of
    // Hello, so both drop out.
    EXPECT_EQ(candidates({u"。"_s, u"、"_s, u"Hello"_s, u"hello!"_s, u"Hello"_s, u"やあ"_s}),
              (QStringList{u"。"_s, u"Hello"_s, u"やあ"_s}));
    EXPECT_TRUE(candidates({}).isEmpty());
    // The product is listed with the first segment varying slowest.
    EXPECT_EQ(combinations({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}),
              (QList<QStringList>{{u"a"_s, u"c"_s}, {u"a"_s, u"d"_s}, {u"b"_s, u"c"_s}, {u"b"_s, u"d"_s}}));
}

} // namespace

namespace {

TEST(Rerank, AChangedVocabularyTakesEffectAtOnce)
{
    const Segments segments{{u"ギットハブ"_s, u"GitHub"_s, u"GitLab"_s}};
    // The same segments with three vocabularies show that nothing from one call carries into the
    // next.
    EXPECT_EQ(rerank(segments, {u"GitHub"_s}, {}).text, u"GitHub"_s);
    EXPECT_EQ(rerank(segments, {u"GitLab"_s}, {}).text, u"GitLab"_s);
    EXPECT_EQ(rerank(segments, {}, {}).text, u"ギットハブ"_s);
}

} // namespace
