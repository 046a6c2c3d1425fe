/*
 * Tests the learner that compares recognised text with the user's edit and proposes
 * heard-to-written pairs, along with its building blocks: tokens, alignment, phrase runs and
 * context characters. suggestions() takes the baseline, the edited text and the pairs already
 * answered.
 */
#include "correction/CorrectionLearner.h"

#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::CorrectionLearner;

namespace {

// Only heard and written of each Suggestion are compared, in order.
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

// Rows without a suggestion include case-only edits, a one-character side, an edit that also adds
// punctuation, appended words, whole rewrites and three separate replacements. A pair that repeats
// in the text is suggested once.
INSTANTIATE_TEST_SUITE_P(Table, Learner, testing::Values(
    Case{u"これはギットハブです", u"これはGitHubです", {{u"ギットハブ"_s, u"GitHub"_s}}},
    Case{u"I pushed to get hub today", u"I pushed to GitHub today", {{u"get hub"_s, u"GitHub"_s}}},
    Case{u"I use get hub daily", u"I use Git Hub daily", {{u"get hub"_s, u"Git Hub"_s}}},
    Case{u"I like iphone", u"I like iPhone", {}},
    Case{u"これはギットハブです", u"これはGです", {}},
    Case{u"これはジットです", u"これはGitです", {{u"ジット"_s, u"Git"_s}}},
    Case{u"これはギです", u"これはGitです", {}},
    Case{u"東京に行く", u"トーキョーに行く", {}},
    Case{u"これはギットハブです", u"これはGitHub、です", {}},
    Case{u"ギットハブとドッカーとクバネティス", u"GitHubとDockerとKubernetes", {}},
    Case{u"ギットハブとドッカー", u"GitHubとDocker",
         {{u"ギットハブ"_s, u"GitHub"_s}, {u"ドッカー"_s, u"Docker"_s}}},
    Case{u"open the app", u"open the app now", {}},
    Case{u"ギットハブとギットハブ", u"GitHubとGitHub", {{u"ギットハブ"_s, u"GitHub"_s}}},
    Case{u"one two three four five", u"one six seven eight nine", {}},
    Case{u"same text", u"same text", {}},
    Case{u"漢字だけ", u"ほかの漢字", {}}));

TEST(Learner, AnsweredPairsDoNotCountTowardsTheRewriteLimit)
{
    const QString baseline = u"ギットハブとドッカーとクバネティス"_s;
    const QString edited = u"GitHubとDockerとKubernetes"_s;
    // With two of the three pairs already answered, only one replacement is left to count, so it
    // is suggested, while the same edit with nothing answered yields none.
    const QSet<Suggestion> answered{{u"ギットハブ"_s, u"GitHub"_s}, {u"ドッカー"_s, u"Docker"_s}};
    EXPECT_EQ(suggestions(baseline, edited, answered),
              (QList<Suggestion>{{u"クバネティス"_s, u"Kubernetes"_s}}));
}

TEST(Learner, LongRewritesAreNotAligned)
{
    QStringList heard;
    QStringList written;
    for (int i = 0; i < 201; ++i)
        heard.append(u"h"_s + QString::number(i));
    for (int i = 0; i < 200; ++i)
        written.append(u"w"_s + QString::number(i));
    // 201 heard against 200 written tokens gives no alignment at all. With one written token
    // fewer, align returns a single difference covering both lists.
    EXPECT_TRUE(align(heard, written).isEmpty());
    written.removeLast();
    EXPECT_EQ(align(heard, written), (QList<Difference>{{0, 201, 0, 199}}));
}

TEST(Learner, AlignmentTrimsCommonEndsAndAdvancesWrittenOnTies)
{
    const QStringList a{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    const QStringList b{u"a"_s, u"x"_s, u"c"_s, u"y"_s, u"d"_s};
    // Each difference holds heard start, heard end, written start and written end as half-open
    // ranges: b against x is {1,2,1,2}, and y inserted before d is {3,3,3,4}.
    EXPECT_EQ(align(a, b), (QList<Difference>{{1, 2, 1, 2}, {3, 3, 3, 4}}));
    EXPECT_TRUE(align(a, a).isEmpty());
    // On a tie the written side advances first, so the extra a is reported at the end.
    EXPECT_EQ(align({u"a"_s}, {u"a"_s, u"a"_s}), (QList<Difference>{{1, 1, 1, 2}}));
}

TEST(Learner, BuildingBlocks)
{
    const QString text = u"to  get\thub、Dock-er's ギット\nハブ"_s;
    const QList<core::TextRange> found = tokens(text);
    // Tokens split at whitespace and at 、 but keep hyphens and apostrophes inside, giving to, get,
    // hub, Dock-er's, ギット and ハブ.
    ASSERT_EQ(found.size(), 6);
    EXPECT_EQ(text.sliced(found[3].start, found[3].length()), u"Dock-er's"_s);
    EXPECT_TRUE(joinedByBlanks(found, 0, 3, text));
    EXPECT_FALSE(joinedByBlanks(found, 2, 4, text));
    // Runs break where a gap holds anything but spaces or tabs, here 、 and the newline.
    EXPECT_EQ(phraseRuns(found, 0, 6, text),
              (QList<QStringList>{{u"to"_s, u"get"_s, u"hub"_s}, {u"Dock-er's"_s, u"ギット"_s},
                                  {u"ハブ"_s}}));
    // Context is the nearest non-blank character outside the range, skipping the spaces before get
    // and the newline before ハブ; it is nullopt at either end of the text.
    EXPECT_EQ(contextCharacters(found, 1, 3, text), (Context{u"o"_s, u"、"_s}));
    EXPECT_EQ(contextCharacters(found, 0, 1, text), (Context{std::nullopt, u"g"_s}));
    EXPECT_EQ(contextCharacters(found, 5, 6, text), (Context{u"ト"_s, std::nullopt}));
    EXPECT_TRUE(isBlankGap(u""));
    EXPECT_TRUE(isBlankGap(u" \t "));
    EXPECT_FALSE(isBlankGap(u"\n"));
    EXPECT_FALSE(isBlankGap(u"\u3000"));
}

} // namespace
