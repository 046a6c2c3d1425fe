/*
 * Checks ScreenSpelling::apply, which corrects transcript words towards spellings seen in captured
 * screen text. Letter case follows mixed-case or case-free screen words, one-edit near misses are
 * mended, built-in katakana names are replaced, and katakana that sounds like a capitalised screen
 * word takes its spelling. The table runs apply() with no dictionary terms; the other tests cover
 * dictionary terms blocking katakana corrections, limits on transcript length, screen length and
 * change count, overlaps, and the helpers and word tables the header exposes.
 */
#include "correction/ScreenSpelling.h"

#include "correction/CommonKatakanaWords.h"
#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ScreenSpelling;

namespace {

// One row: the screen text, the transcript to correct and the expected result.
struct Case {
    const char16_t* screen;
    const char16_t* transcript;
    const char16_t* expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    // Prints both texts so a failing row can be told apart.
    return out << test::text(c.screen).toStdString() << " | "
               << test::text(c.transcript).toStdString();
}

class Screen : public testing::TestWithParam<Case> {};

TEST_P(Screen, CorrectsTowardsScreenSpellings)
{
    // The third argument, a list of dictionary terms, is left empty so only screen text drives
    // corrections.
    const Result result = ScreenSpelling::apply(test::text(GetParam().transcript),
                                                test::text(GetParam().screen), {});
    EXPECT_EQ(result.text, test::text(GetParam().expected));
    // Changes must be reported exactly when the transcript was altered.
    EXPECT_EQ(result.changes.isEmpty(), result.text == test::text(GetParam().transcript));
}

INSTANTIATE_TEST_SUITE_P(Table, Screen, testing::Values(
    // Letter case follows a mixed-case or case-free screen word.
    Case{u"Open GitHub now", u"github を開く", u"GitHub を開く"},
    Case{u"Apple Music", u"apple の話", u"apple の話"},
    Case{u"GitHub and Github", u"github を開く", u"github を開く"},
    Case{u"Codex", u"codex と CODEX", u"Codex と Codex"},
    Case{u"codex", u"Codex を使う", u"codex を使う"},
    // Near misses.
    Case{u"Codex", u"Codx と Codxe と Coder", u"Codex と Codex と Coder"},
    Case{u"Higgsfield", u"Higgsfeld で作る", u"Higgsfield で作る"},
    Case{u"GitHub", u"GitHab と Github", u"GitHub と GitHub"},
    Case{u"Notion", u"Notian に書く", u"Notian に書く"},
    Case{u"GitHub", u"BiHub", u"BiHub"},
    // Built-in katakana names.
    Case{u"Pay with Stripe", u"ストライプで払う", u"Stripeで払う"},
    Case{u"pay with stripe", u"ストライプで払う", u"ストライプで払う"},
    Case{u"see codex docs", u"コーデックスとコデックス", u"CodexとCodex"},
    Case{u"Aqua Voice", u"アクアボイスを使う", u"Aqua Voiceを使う"},
    Case{u"Apple", u"アップルパイ", u"アップルパイ"},
    // Katakana that sounds like a capitalised screen word.
    Case{u"Figma board", u"フィグマで作る", u"Figmaで作る"},
    Case{u"Slack channel", u"スラックに送る", u"スラックに送る"}, // slack is a common word
    Case{u"Claude Code", u"クロードに聞く", u"Claudeに聞く"},
    Case{u"Akaunto", u"アカウントを作る", u"アカウントを作る"},
    Case{u"Surasura", u"スラスラ", u"スラスラ"},
    Case{u"Figma", u"フィ", u"フィ"},
    Case{u"Figma and Fegma", u"フィグマで作る", u"フィグマで作る"},
    Case{u"GITHUB and GitHub", u"ギットハブ", u"GitHub"},
    Case{u"", u"github", u"github"}));

TEST(Screen, DictionaryTermsAreNotReplacedByKatakanaCorrections)
{
    // Both katakana words are passed as dictionary terms, so neither becomes its screen spelling
    // even though the table shows one of them would otherwise be replaced.
    const Result result = ScreenSpelling::apply(u"スラックとストライプ"_s, u"Slack Stripe"_s,
                                                {u"スラック"_s, u"ストライプ"_s});
    EXPECT_EQ(result.text, u"スラックとストライプ"_s);
}

TEST(Screen, LimitsOnTranscriptScreenAndChanges)
{
    const QString word = u"github "_s;
    // 994 あ plus the six letters of github make exactly 1000 characters, the longest transcript
    // still corrected; one character more disables correction entirely.
    const QString exactly1000 = QString(u"あ"_s).repeated(1000 - 6) + u"github"_s;
    EXPECT_EQ(ScreenSpelling::apply(exactly1000, u"GitHub"_s, {}).changes.size(), 1);
    EXPECT_TRUE(ScreenSpelling::apply(exactly1000 + u"い"_s, u"GitHub"_s, {}).changes.isEmpty());

    // Screen text past 2000 characters is not read.
    const QString screen = QString(u"画"_s).repeated(2000) + u" GitHub"_s;
    EXPECT_TRUE(ScreenSpelling::apply(u"github"_s, screen, {}).changes.isEmpty());

    // Thirteen occurrences give only twelve changes, and the text ends with the twelfth corrected
    // and the thirteenth untouched.
    const Result many = ScreenSpelling::apply(word.repeated(13), u"GitHub"_s, {});
    EXPECT_EQ(many.changes.size(), 12);
    EXPECT_TRUE(many.text.endsWith(u"GitHub github "_s));
}

TEST(Screen, OverlapsKeepTheEarlierThenTheLongerChange)
{
    // Both the built-in row and the screen word match the run; one change is kept.
    const Result result = ScreenSpelling::apply(u"ストライプ"_s, u"Stripe"_s, {});
    ASSERT_EQ(result.changes.size(), 1);
    // The single kept change maps the whole katakana run to the screen spelling.
    EXPECT_EQ(result.changes.front(), (Change{u"ストライプ"_s, u"Stripe"_s}));
}

TEST(Screen, HintWordsAreDistinctAndSorted)
{
    // Only the second element of each pair is collected; the repeated word is dropped and the
    // result is sorted.
    EXPECT_EQ(hintWords({{u"a"_s, u"Codex"_s}, {u"b"_s, u"GitHub"_s}, {u"c"_s, u"Codex"_s}}),
              (QStringList{u"Codex"_s, u"GitHub"_s}));
}

TEST(Screen, WordShapes)
{
    // These four cases fit a rule of a lowercase letter together with an uppercase letter past the
    // first position; a capitalised or all-capitals word is not mixed.
    EXPECT_TRUE(isMixedCase(u"GitHub"));
    EXPECT_TRUE(isMixedCase(u"macOS"));
    EXPECT_FALSE(isMixedCase(u"Apple"));
    EXPECT_FALSE(isMixedCase(u"NASA"));

    const struct {
        const char16_t* a;
        const char16_t* b;
        bool apart;
    } cases[] = {{u"github", u"githab", true}, {u"github", u"gihtub", true},
                 {u"github", u"githu", true},  {u"githu", u"github", true},
                 {u"github", u"github", false}, {u"github", u"gitbuh", false},
                 {u"github", u"gith", false},   {u"github", u"xithab", false}};
    // One substitution, one swap of adjacent letters, one deletion or one insertion counts as one
    // edit apart; identical words, a swap of non-adjacent letters, two deletions and two
    // substitutions do not.
    for (const auto& c : cases)
        EXPECT_EQ(isOneEditApart(QStringView(c.a), QStringView(c.b)), c.apart)
            << test::text(c.a).toStdString() << " " << test::text(c.b).toStdString();
}

TEST(Screen, RegexMatchesOfABrokenPatternAreEmpty)
{
    // An invalid pattern yields no matches rather than an error.
    EXPECT_TRUE(regexMatches(u"(unclosed"_s, u"unclosed"_s).isEmpty());
    const auto hits = regexMatches(u"b+"_s, u"abbcb"_s);
    ASSERT_EQ(hits.size(), 2);
    // The range is start and exclusive end: bb sits at indices 1 and 2, giving {1, 3}.
    EXPECT_EQ(hits[0].range, (core::TextRange{1, 3}));
    EXPECT_EQ(hits[1].text, u"b"_s);
}

TEST(Screen, Tables)
{
    // Pins table sizes; the common-word list must be sorted and commonKatakanaWords() must hold as
    // many entries.
    const auto list = CommonKatakanaWords::screenSpellingList();
    EXPECT_EQ(list.size(), 679u);
    EXPECT_EQ(commonKatakanaWords().size(), 679);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(knownSpellings().size(), 6u);
    EXPECT_EQ(caseFreeNames().size(), 2u);
    EXPECT_EQ(codexMisspellings().size(), 2u);
}

} // namespace
