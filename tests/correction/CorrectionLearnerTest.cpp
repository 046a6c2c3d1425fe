#include "correction/CorrectionLearner.h"

#include "support/TextCase.h"

using namespace parlo;
using namespace parlo::CorrectionLearner;

namespace {

struct Case {
    const char16_t* baseline;
    const char16_t* edited;
    QList<Suggestion> expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << test::text(c.baseline).toStdString() << " → "
               << test::text(c.edited).toStdString();
}

class Learner : public testing::TestWithParam<Case> {};

TEST_P(Learner, SuggestsSmallInPlaceReplacements)
{
    const QList<Suggestion> result = suggestions(test::text(GetParam().baseline),
                                                 test::text(GetParam().edited), {});
    ASSERT_EQ(result.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].heard, GetParam().expected[i].heard);
        EXPECT_EQ(result[i].written, GetParam().expected[i].written);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Learner, testing::Values(
    Case{u"これはギットハブです", u"これはGitHubです", {{u"ギットハブ"_qs, u"GitHub"_qs}}},
    Case{u"I pushed to get hub today", u"I pushed to GitHub today", {{u"get hub"_qs, u"GitHub"_qs}}},
    Case{u"I use get hub daily", u"I use Git Hub daily", {{u"get hub"_qs, u"Git Hub"_qs}}},
    Case{u"I like iphone", u"I like iPhone", {}},
    Case{u"これはギットハブです", u"これはGです", {}},
    Case{u"これはジットです", u"これはGitです", {{u"ジット"_qs, u"Git"_qs}}},
    Case{u"これはギです", u"これはGitです", {}},
    Case{u"東京に行く", u"トーキョーに行く", {}},
    Case{u"これはギットハブです", u"これはGitHub、です", {}},
    Case{u"ギットハブとドッカーとクバネティス", u"GitHubとDockerとKubernetes", {}},
    Case{u"ギットハブとドッカー", u"GitHubとDocker",
         {{u"ギットハブ"_qs, u"GitHub"_qs}, {u"ドッカー"_qs, u"Docker"_qs}}},
    Case{u"open the app", u"open the app now", {}},
    Case{u"ギットハブとギットハブ", u"GitHubとGitHub", {{u"ギットハブ"_qs, u"GitHub"_qs}}},
    Case{u"one two three four five", u"one six seven eight nine", {}},
    Case{u"same text", u"same text", {}},
    Case{u"漢字だけ", u"ほかの漢字", {}}));

TEST(Learner, AnsweredPairsDoNotCountTowardsTheRewriteLimit)
{
    const QString baseline = u"ギットハブとドッカーとクバネティス"_qs;
    const QString edited = u"GitHubとDockerとKubernetes"_qs;
    const QSet<Suggestion> answered{{u"ギットハブ"_qs, u"GitHub"_qs}, {u"ドッカー"_qs, u"Docker"_qs}};
    EXPECT_EQ(suggestions(baseline, edited, answered),
              (QList<Suggestion>{{u"クバネティス"_qs, u"Kubernetes"_qs}}));
}

TEST(Learner, LongRewritesAreNotAligned)
{
    QStringList heard;
    QStringList written;
    for (int i = 0; i < 201; ++i)
        heard.append(u"h"_qs + QString::number(i));
    for (int i = 0; i < 200; ++i)
        written.append(u"w"_qs + QString::number(i));
    EXPECT_TRUE(align(heard, written).isEmpty());
    written.removeLast();
    EXPECT_EQ(align(heard, written), (QList<Difference>{{0, 201, 0, 199}}));
}

TEST(Learner, AlignmentTrimsCommonEndsAndAdvancesWrittenOnTies)
{
    const QStringList a{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    const QStringList b{u"a"_qs, u"x"_qs, u"c"_qs, u"y"_qs, u"d"_qs};
    EXPECT_EQ(align(a, b), (QList<Difference>{{1, 2, 1, 2}, {3, 3, 3, 4}}));
    EXPECT_TRUE(align(a, a).isEmpty());
    EXPECT_EQ(align({u"a"_qs}, {u"a"_qs, u"a"_qs}), (QList<Difference>{{1, 1, 1, 2}}));
}

TEST(Learner, BuildingBlocks)
{
    const QString text = u"to  get\thub、Dock-er's ギット\nハブ"_qs;
    const QList<core::TextRange> found = tokens(text);
    ASSERT_EQ(found.size(), 6);
    EXPECT_EQ(text.sliced(found[3].start, found[3].length()), u"Dock-er's"_qs);
    EXPECT_TRUE(joinedByBlanks(found, 0, 3, text));
    EXPECT_FALSE(joinedByBlanks(found, 2, 4, text));
    EXPECT_EQ(phraseRuns(found, 0, 6, text),
              (QList<QStringList>{{u"to"_qs, u"get"_qs, u"hub"_qs}, {u"Dock-er's"_qs, u"ギット"_qs},
                                  {u"ハブ"_qs}}));
    EXPECT_EQ(contextCharacters(found, 1, 3, text), (Context{u"o"_qs, u"、"_qs}));
    EXPECT_EQ(contextCharacters(found, 0, 1, text), (Context{std::nullopt, u"g"_qs}));
    EXPECT_EQ(contextCharacters(found, 5, 6, text), (Context{u"ト"_qs, std::nullopt}));
    EXPECT_TRUE(isBlankGap(u""));
    EXPECT_TRUE(isBlankGap(u" \t "));
    EXPECT_FALSE(isBlankGap(u"\n"));
    EXPECT_FALSE(isBlankGap(u"\u3000"));
}

} // namespace
