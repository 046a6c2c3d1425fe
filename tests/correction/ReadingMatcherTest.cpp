/*
 * Checks ReadingMatcher, which rewrites katakana runs, near-miss Latin words and
 * Latin-plus-katakana runs in a transcript into vocabulary terms whose readings or spellings they
 * nearly match. A parameterized table drives apply() on single inputs and checks both the
 * corrected text and that changes are reported exactly when the text changed. The other tests pin
 * lower-level functions from the same header: splitting kana into units and normalizing them, unit
 * similarity and distances, edit distance, readings taken from entries, protected Latin words and
 * the sizes of the kana tables. The last test checks that apply() uses each vocabulary as given on
 * every call, even across repeated calls.
 */
#include "correction/ReadingMatcher.h"

#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::ReadingMatcher;

namespace {

using Entries = QList<Vocabulary::Entry>;

// Each entry is a list of spellings followed by the term; this one has a single katakana spelling.
const Entries gitHub{{{u"ギットハブ"_s}, u"GitHub"_s}};

// One table row: input text, vocabulary entries and the text apply() must produce; a row whose
// expected text equals its input asserts that nothing is changed.
struct Case {
    const char16_t* input;
    Entries entries;
    const char16_t* expected;
};

// Lets GoogleTest show a failing row by its input text instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << test::text(c.input).toStdString();
}

class Matcher : public testing::TestWithParam<Case> {};

TEST_P(Matcher, CorrectsNearReadings)
{
    const Result result = ReadingMatcher::apply(test::text(GetParam().input), GetParam().entries);
    EXPECT_EQ(result.text, test::text(GetParam().expected));
    // Changes must be reported exactly when the text differs from the input, so each no-op row
    // also proves that no change was recorded.
    EXPECT_EQ(result.changes.isEmpty(), result.text == test::text(GetParam().input));
}

// Rows are grouped by kind of run; the final row checks that empty input stays empty with no
// change.
INSTANTIATE_TEST_SUITE_P(Table, Matcher, testing::Values(
    // Katakana runs.
    Case{u"ギッドハブで見る", gitHub, u"GitHubで見る"},
    Case{u"ギットハーブ", gitHub, u"GitHub"},
    Case{u"ギットハブリポジトリ", gitHub, u"GitHubリポジトリ"},
    Case{u"新しいキットハブ", gitHub, u"新しいGitHub"},
    Case{u"ギ", gitHub, u"ギ"},
    // A near run differs from the reading by at most one unit beyond sound marks; a
    // reading inside a longer run is only taken exactly, with room for words beside it.
    Case{u"ギトハブ", gitHub, u"GitHub"},
    Case{u"ゲットハバ", gitHub, u"ゲットハバ"}, // ゲ for ギ and バ for ブ: 1.0, within the tolerance
    Case{u"ギッドハブリポジトリ", gitHub, u"ギッドハブリポジトリ"},
    Case{u"ギットハブアシ", gitHub, u"GitHubアシ"}, // compared whole, it would swallow アシ
    Case{u"アギットハブアイ", gitHub, u"アギットハブアイ"},
    Case{u"ギットハブンゴロ", gitHub, u"ギットハブンゴロ"},
    Case{u"ギットハブラシ", gitHub, u"ギットハブラシ"}, // ブラシ
    Case{u"ドッカーで動かす", gitHub, u"ドッカーで動かす"},
    Case{u"ギットハブ", Entries{{{u"ぎっとはぶ"_s}, u"GitHub"_s}}, u"GitHub"},
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_s}, u"GitHub"_s}, {{u"ギッドハプ"_s}, u"GitHab"_s}},
         u"ギッドハブ"}, // both at distance 0.5
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_s}, u"GitHub"_s}, {{u"ギットハブ"_s}, u"GitHub"_s}},
         u"GitHub"},
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_s}, u"GitHub"_s}, {{}, u"ギッドハブ"_s}},
         u"ギッドハブ"}, // the run is itself a registered spelling
    // Two normalized units: exact only; three: equal lengths and at most 0.5.
    Case{u"ガウ", Entries{{{u"カウ"_s}, u"Cow"_s}}, u"ガウ"},
    Case{u"カーウ", Entries{{{u"カウ"_s}, u"Cow"_s}}, u"Cow"},
    Case{u"カウ", Entries{{{u"カウ"_s}, u"Cow"_s}}, u"カウ"}, // registered: left to exact replacement
    Case{u"ガード", Entries{{{u"カード"_s}, u"Card"_s}}, u"ガード"},
    Case{u"ガタナ", Entries{{{u"カタナ"_s}, u"Katana"_s}}, u"Katana"},
    Case{u"ガザナ", Entries{{{u"カタナ"_s}, u"Katana"_s}}, u"ガザナ"},
    Case{u"カタナナ", Entries{{{u"カタナ"_s}, u"Katana"_s}}, u"Katana"}, // whole run, one extra unit
    Case{u"ヴィデオ", Entries{{{u"ビデオ"_s}, u"Video"_s}}, u"Video"},
    // Near-miss Latin words.
    Case{u"Notian に書く", Entries{{{}, u"Notion"_s}}, u"Notion に書く"},
    Case{u"notian に書く", Entries{{{}, u"Notion"_s}}, u"notian に書く"},
    Case{u"Notions", Entries{{{}, u"Notion"_s}}, u"Notions"},
    Case{u"Notio", Entries{{{}, u"Notion"_s}}, u"Notio"},
    Case{u"Notian", Entries{{{}, u"Notion"_s}, {{}, u"Notian2"_s}}, u"Notian"},
    Case{u"Notian", Entries{{{}, u"Notion"_s}, {{}, u"Notion"_s}}, u"Notion"},
    Case{u"Notian", Entries{{{}, u"notion"_s}}, u"Notian"},
    Case{u"Github2", Entries{{{}, u"GitHub"_s}}, u"Github2"},
    Case{u"See notion.so/Notian", Entries{{{}, u"Notion"_s}}, u"See notion.so/Notian"},
    // Latin prefix with katakana tail.
    Case{u"Gitハブを開く", Entries{{{}, u"GitHub"_s}}, u"GitHubを開く"},
    Case{u"Openハブ", Entries{{{}, u"OpenHub"_s}}, u"Openハブ"},
    Case{u"Gitハブ", Entries{{{u"Gitハブ"_s}, u"GitHub"_s}}, u"Gitハブ"}, // registered
    Case{u"Gitハブ", Entries{{{}, u"Git+Hub"_s}}, u"Git+Hub"},
    Case{u"Gitハブ", Entries{{{}, u"Git_Hub"_s}, {{}, u"Git/Hub"_s}, {{}, u"GitHb"_s}}, u"Gitハブ"},
    Case{u"", gitHub, u""}));

TEST(Matcher, ChangesCarryTheWholeRunAndComeInTextOrder)
{
    const Result result = ReadingMatcher::apply(u"ギットハーブとNotian"_s,
                                                {{{u"ギットハブ"_s}, u"GitHub"_s}, {{}, u"Notion"_s}});
    EXPECT_EQ(result.text, u"GitHubとNotion"_s);
    // Each change records the whole matched run, long mark included, not just the differing part,
    // and changes are listed in the order their runs appear.
    EXPECT_EQ(result.changes, (QList<Change>{{u"ギットハーブ"_s, u"GitHub"_s}, {u"Notian"_s, u"Notion"_s}}));
}

TEST(Matcher, OverlapsKeepTheChangeThatStartsFirst)
{
    const Entries entries{{{u"ハブレ"_s}, u"Hubble"_s}, {{}, u"GitHub"_s}};
    // On its own, ハブル is a near reading of ハブレ and is replaced.
    EXPECT_EQ(ReadingMatcher::apply(u"ハブル"_s, entries).text, u"Hubble"_s);
    // The mixed run Gitハブル starts before the katakana run ハブル.
    const Result result = ReadingMatcher::apply(u"Gitハブル"_s, entries);
    // Only the change from the mixed run survives; the katakana run inside it is dropped, so one
    // change covers all of Gitハブル.
    EXPECT_EQ(result.text, u"GitHub"_s);
    EXPECT_EQ(result.changes, (QList<Change>{{u"Gitハブル"_s, u"GitHub"_s}}));
}

TEST(Matcher, Units)
{
    // The long mark stays a unit of its own here; normalizedUnits drops it.
    EXPECT_EQ(units(u"ギットハーブ"_s),
              (QStringList{u"ギ"_s, u"ッ"_s, u"ト"_s, u"ハ"_s, u"ー"_s, u"ブ"_s}));
    // A small kana joins the unit before it.
    EXPECT_EQ(units(u"チャット"_s), (QStringList{u"チャ"_s, u"ッ"_s, u"ト"_s}));
    // Half-width kana are widened, and a following half-width sound mark merges into its base.
    EXPECT_EQ(units(u"ｷﾞｯﾄ"_s), (QStringList{u"ギ"_s, u"ッ"_s, u"ト"_s}));
    // A combining voiced mark merges into the kana before it.
    EXPECT_EQ(units(u"カ\u3099ム"_s), (QStringList{u"ガ"_s, u"ム"_s}));
    EXPECT_EQ(units(u"ぎっと"_s), (QStringList{u"ギ"_s, u"ッ"_s, u"ト"_s}));
    // A small kana with nothing before it stays a unit of its own.
    EXPECT_EQ(units(u"ャア"_s), (QStringList{u"ャ"_s, u"ア"_s}));
    // Any character outside kana, including the middle dot, empties the whole result instead of
    // giving a partial split.
    EXPECT_TRUE(units(u"Git"_s).isEmpty());
    EXPECT_TRUE(units(u"ギット・ハブ"_s).isEmpty());
    // Normalization maps ヂ to ジ, ヅ to ズ and ヲ to オ and drops the long mark, so four units become
    // three.
    EXPECT_EQ(normalizedUnits({u"ヂ"_s, u"ー"_s, u"ヅ"_s, u"ヲ"_s}),
              (QStringList{u"ジ"_s, u"ズ"_s, u"オ"_s}));
}

TEST(Matcher, UnitSimilarityAndDistances)
{
    EXPECT_TRUE(unitsSimilar(u"ド"_s, u"ト"_s));
    EXPECT_TRUE(unitsSimilar(u"パ"_s, u"ハ"_s));
    EXPECT_TRUE(unitsSimilar(u"ヴ"_s, u"バ"_s));
    // Similarity is judged per unit, so a two-character unit like チャ can be similar to a single
    // kana.
    EXPECT_TRUE(unitsSimilar(u"チャ"_s, u"タ"_s));
    EXPECT_FALSE(unitsSimilar(u"ヴ"_s, u"ハ"_s));
    EXPECT_FALSE(unitsSimilar(u"カ"_s, u"サ"_s));
    EXPECT_TRUE(unitsSimilar(u"ー"_s, u"ー"_s));
    EXPECT_FALSE(unitsSimilar(u"ー"_s, u"ア"_s));
    // Two empty units count as similar.
    EXPECT_TRUE(unitsSimilar(QString(), QString()));
    // A swap between similar units costs 0.5 and one between dissimilar units 1.5, while each unit
    // matched against an empty list costs 1; two similar swaps give the 1.0 quoted in the table.
    EXPECT_EQ(unitDistance({u"ギ"_s, u"ド"_s}, {u"ギ"_s, u"ト"_s}), 0.5);
    EXPECT_EQ(unitDistance({u"ギ"_s, u"ド"_s}, {u"ギ"_s, u"マ"_s}), 1.5);
    EXPECT_EQ(unitDistance({}, {u"ギ"_s, u"ト"_s}), 2);
    // editDistance counts plain character edits: one substitution between the two words, three
    // insertions from an empty string.
    EXPECT_EQ(editDistance(u"notion", u"notian"), 1);
    EXPECT_EQ(editDistance(u"", u"abc"), 3);
}

TEST(Matcher, ReadingsComeFromKanaSpellingsOnly)
{
    // Latin spellings yield no reading; the second reading comes from the katakana term itself, so
    // exactly two are found.
    const QList<Reading> found =
        readings({{{u"ギットハブ"_s, u"Git hub"_s}, u"GitHub"_s}, {{u"dokka"_s}, u"ドッカー"_s}});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].term, u"GitHub"_s);
    EXPECT_EQ(found[1].units, (QStringList{u"ド"_s, u"ッ"_s, u"カ"_s, u"ー"_s}));
    // The normalized form drops the trailing long mark that units keeps.
    EXPECT_EQ(found[1].normalized, (QStringList{u"ド"_s, u"ッ"_s, u"カ"_s}));
    EXPECT_EQ(found[1].term, u"ドッカー"_s);
}

TEST(Matcher, ProtectedWords)
{
    // A lowercase word is protected against a capitalised term, which is why the lowercase row in
    // the table is left alone.
    EXPECT_TRUE(isProtectedWord(u"notian"_s, u"Notion"_s));
    EXPECT_TRUE(isProtectedWord(u"Action"_s, u"Acton"_s));
    // The term followed by s, d or digits is protected.
    EXPECT_TRUE(isProtectedWord(u"Notions"_s, u"Notion"_s));
    EXPECT_TRUE(isProtectedWord(u"Notiond"_s, u"Notion"_s));
    EXPECT_TRUE(isProtectedWord(u"Notion12"_s, u"Notion"_s));
    // A same-case word one letter off the term is not protected and stays open to correction.
    EXPECT_FALSE(isProtectedWord(u"Notian"_s, u"Notion"_s));
    // Not every trailing letter protects a word: x after the term does not.
    EXPECT_FALSE(isProtectedWord(u"Notionx"_s, u"Notion"_s));
}

TEST(Matcher, Tables)
{
    // Pins the table sizes, so any edit to a kana table shows up here.
    EXPECT_EQ(smallKana().size(), 11u);
    EXPECT_EQ(kanaRows().size(), 16u);
    EXPECT_EQ(devoicedRows().size(), 6u);
}

} // namespace

namespace {

TEST(Matcher, AChangedVocabularyTakesEffectAtOnce)
{
    // Prepared vocabularies are kept between calls; an edit must not be missed.
    const Entries first{{{u"ギットハブ"_s}, u"GitHub"_s}};
    // second differs from first only in its term, so the readings are identical and only the
    // chosen replacement reveals whether an earlier preparation was reused.
    Entries second = first;
    second[0].term = u"GitLab"_s;
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_s, first).text, u"GitHub"_s);
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_s, second).text, u"GitLab"_s);
    // Going back to first must give its own term again, not the previous call's.
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_s, first).text, u"GitHub"_s);
    // An empty vocabulary changes nothing.
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_s, {}).text, u"ギッドハブ"_s);
}

} // namespace
