#include "correction/CandidateReranker.h"

#include "support/TextCase.h"

using namespace parlo;
using namespace parlo::CandidateReranker;

namespace {

using Segments = QList<QStringList>;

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

INSTANTIATE_TEST_SUITE_P(Table, Rerank, testing::Values(
    Case{"no segments", {}, {u"GitHub"_qs}, {}, {}, {}},
    Case{"single candidates only", {{u" これは"_qs}, {u"ペンです "_qs}}, {u"ペン"_qs}, {},
         u"これはペンです"_qs, {}},
    Case{"vocabulary term wins",
         {{u"これは"_qs}, {u"ギットハブ"_qs, u"ギッドハブ"_qs, u"GitHub"_qs}, {u"です"_qs}},
         {u"GitHub"_qs}, {}, u"これはGitHubです"_qs, {{u"ギットハブ"_qs, u"GitHub"_qs}}},
    Case{"a registered reading ties with the term",
         {{u"これは"_qs}, {u"ギッドハブ"_qs, u"ギットハブ"_qs, u"GitHub"_qs}, {u"です"_qs}},
         {u"GitHub"_qs, u"ギットハブ"_qs}, {}, u"これはギットハブです"_qs,
         {{u"ギッドハブ"_qs, u"ギットハブ"_qs}}},
    Case{"equal keys give one candidate",
         {{u"Git hub"_qs, u"GitHub"_qs}}, {u"GitHub"_qs}, {}, u"Git hub"_qs, {}},
    Case{"only the first four candidates",
         {{u"a1"_qs, u"a2"_qs, u"a3"_qs, u"a4"_qs, u"GitHub"_qs, u"a6"_qs}}, {u"GitHub"_qs}, {},
         u"a1"_qs, {}},
    Case{"a spelling across a group",
         {{u"ギット"_qs, u"Git"_qs}, {u"ハブ"_qs, u"Hub"_qs}}, {u"GitHub"_qs}, {}, u"GitHub"_qs,
         {{u"ギットハブ"_qs, u"GitHub"_qs}}},
    Case{"a spelling completed by the next segment",
         {{u"ギット"_qs, u"Git"_qs}, {u"Hub"_qs}}, {u"GitHub"_qs}, {}, u"GitHub"_qs,
         {{u"ギット"_qs, u"Git"_qs}}},
    Case{"one-character and blank spellings never score",
         {{u"x"_qs, u"y"_qs}, {u"あ"_qs, u"い"_qs}}, {u"y"_qs, u"い"_qs, u"  "_qs}, {}, u"xあ"_qs, {}},
    Case{"screen text decides without vocabulary",
         {{u"こうせい"_qs, u"構成"_qs, u"校正"_qs}}, {}, u"原稿の校正を依頼"_qs, u"校正"_qs,
         {{u"こうせい"_qs, u"校正"_qs}}},
    Case{"counted occurrences do not overlap",
         {{u"aaa"_qs, u"aab"_qs}}, {u"aa"_qs, u"ab"_qs}, {}, u"aab"_qs, {{u"aaa"_qs, u"aab"_qs}}},
    Case{"case-insensitive matching",
         {{u"github"_qs, u"ギットハブ"_qs}}, {u"GitHub"_qs}, {}, u"github"_qs, {}},
    Case{"empty segment keeps its place",
         {{}, {u"ギットハブ"_qs, u"GitHub"_qs}}, {u"GitHub"_qs}, {}, u"GitHub"_qs,
         {{u"ギットハブ"_qs, u"GitHub"_qs}}}));

TEST(Rerank, FiveSegmentsFormGroupsOfFourAndOne)
{
    // The second group sees the first group's choice for its last segment as context.
    const Segments segments{{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}, {u"e"_qs, u"f"_qs},
                            {u"g"_qs, u"Git"_qs}, {u"ハブ"_qs, u"Hub"_qs}};
    const Result result = rerank(segments, {u"GitHub"_qs, u"eGit"_qs}, {});
    EXPECT_EQ(result.text, u"aceGitHub"_qs);
    EXPECT_EQ(result.changes, (QList<Change>{{u"aceg"_qs, u"aceGit"_qs}, {u"ハブ"_qs, u"Hub"_qs}}));
}

TEST(Rerank, TiesKeepTheEarlierCombination)
{
    const Result result = rerank({{u"x1"_qs, u"GitHub"_qs, u"GitHubです"_qs}}, {u"GitHub"_qs}, {});
    EXPECT_EQ(result.text, u"GitHub"_qs);
}

TEST(Rerank, Helpers)
{
    EXPECT_EQ(key(u"Git-Hub ２０２４！"_qs), u"github２０２４"_qs);
    EXPECT_EQ(candidates({u"。"_qs, u"、"_qs, u"Hello"_qs, u"hello!"_qs, u"Hello"_qs, u"やあ"_qs}),
              (QStringList{u"。"_qs, u"Hello"_qs, u"やあ"_qs}));
    EXPECT_TRUE(candidates({}).isEmpty());
    EXPECT_EQ(combinations({{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}),
              (QList<QStringList>{{u"a"_qs, u"c"_qs}, {u"a"_qs, u"d"_qs}, {u"b"_qs, u"c"_qs}, {u"b"_qs, u"d"_qs}}));
}

} // namespace

namespace {

TEST(Rerank, AChangedVocabularyTakesEffectAtOnce)
{
    const Segments segments{{u"ギットハブ"_qs, u"GitHub"_qs, u"GitLab"_qs}};
    EXPECT_EQ(rerank(segments, {u"GitHub"_qs}, {}).text, u"GitHub"_qs);
    EXPECT_EQ(rerank(segments, {u"GitLab"_qs}, {}).text, u"GitLab"_qs);
    EXPECT_EQ(rerank(segments, {}, {}).text, u"ギットハブ"_qs);
}

} // namespace
