#include "correction/ReadingMatcher.h"

#include "support/TextCase.h"

using namespace parlo;
using namespace parlo::ReadingMatcher;

namespace {

using Entries = QList<Vocabulary::Entry>;

const Entries gitHub{{{u"ギットハブ"_qs}, u"GitHub"_qs}};

struct Case {
    const char16_t* input;
    Entries entries;
    const char16_t* expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << test::text(c.input).toStdString();
}

class Matcher : public testing::TestWithParam<Case> {};

TEST_P(Matcher, CorrectsNearReadings)
{
    const Result result = ReadingMatcher::apply(test::text(GetParam().input), GetParam().entries);
    EXPECT_EQ(result.text, test::text(GetParam().expected));
    EXPECT_EQ(result.changes.isEmpty(), result.text == test::text(GetParam().input));
}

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
    Case{u"ギットハブ", Entries{{{u"ぎっとはぶ"_qs}, u"GitHub"_qs}}, u"GitHub"},
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_qs}, u"GitHub"_qs}, {{u"ギッドハプ"_qs}, u"GitHab"_qs}},
         u"ギッドハブ"}, // both at distance 0.5
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_qs}, u"GitHub"_qs}, {{u"ギットハブ"_qs}, u"GitHub"_qs}},
         u"GitHub"},
    Case{u"ギッドハブ", Entries{{{u"ギットハブ"_qs}, u"GitHub"_qs}, {{}, u"ギッドハブ"_qs}},
         u"ギッドハブ"}, // the run is itself a registered spelling
    // Two normalized units: exact only; three: equal lengths and at most 0.5.
    Case{u"ガウ", Entries{{{u"カウ"_qs}, u"Cow"_qs}}, u"ガウ"},
    Case{u"カーウ", Entries{{{u"カウ"_qs}, u"Cow"_qs}}, u"Cow"},
    Case{u"カウ", Entries{{{u"カウ"_qs}, u"Cow"_qs}}, u"カウ"}, // registered: left to exact replacement
    Case{u"ガード", Entries{{{u"カード"_qs}, u"Card"_qs}}, u"ガード"},
    Case{u"ガタナ", Entries{{{u"カタナ"_qs}, u"Katana"_qs}}, u"Katana"},
    Case{u"ガザナ", Entries{{{u"カタナ"_qs}, u"Katana"_qs}}, u"ガザナ"},
    Case{u"カタナナ", Entries{{{u"カタナ"_qs}, u"Katana"_qs}}, u"Katana"}, // whole run, one extra unit
    Case{u"ヴィデオ", Entries{{{u"ビデオ"_qs}, u"Video"_qs}}, u"Video"},
    // Near-miss Latin words.
    Case{u"Notian に書く", Entries{{{}, u"Notion"_qs}}, u"Notion に書く"},
    Case{u"notian に書く", Entries{{{}, u"Notion"_qs}}, u"notian に書く"},
    Case{u"Notions", Entries{{{}, u"Notion"_qs}}, u"Notions"},
    Case{u"Notio", Entries{{{}, u"Notion"_qs}}, u"Notio"},
    Case{u"Notian", Entries{{{}, u"Notion"_qs}, {{}, u"Notian2"_qs}}, u"Notian"},
    Case{u"Notian", Entries{{{}, u"Notion"_qs}, {{}, u"Notion"_qs}}, u"Notion"},
    Case{u"Notian", Entries{{{}, u"notion"_qs}}, u"Notian"},
    Case{u"Github2", Entries{{{}, u"GitHub"_qs}}, u"Github2"},
    Case{u"See notion.so/Notian", Entries{{{}, u"Notion"_qs}}, u"See notion.so/Notian"},
    // Latin prefix with katakana tail.
    Case{u"Gitハブを開く", Entries{{{}, u"GitHub"_qs}}, u"GitHubを開く"},
    Case{u"Openハブ", Entries{{{}, u"OpenHub"_qs}}, u"Openハブ"},
    Case{u"Gitハブ", Entries{{{u"Gitハブ"_qs}, u"GitHub"_qs}}, u"Gitハブ"}, // registered
    Case{u"Gitハブ", Entries{{{}, u"Git+Hub"_qs}}, u"Git+Hub"},
    Case{u"Gitハブ", Entries{{{}, u"Git_Hub"_qs}, {{}, u"Git/Hub"_qs}, {{}, u"GitHb"_qs}}, u"Gitハブ"},
    Case{u"", gitHub, u""}));

TEST(Matcher, ChangesCarryTheWholeRunAndComeInTextOrder)
{
    const Result result = ReadingMatcher::apply(u"ギットハーブとNotian"_qs,
                                                {{{u"ギットハブ"_qs}, u"GitHub"_qs}, {{}, u"Notion"_qs}});
    EXPECT_EQ(result.text, u"GitHubとNotion"_qs);
    EXPECT_EQ(result.changes, (QList<Change>{{u"ギットハーブ"_qs, u"GitHub"_qs}, {u"Notian"_qs, u"Notion"_qs}}));
}

TEST(Matcher, OverlapsKeepTheChangeThatStartsFirst)
{
    const Entries entries{{{u"ハブレ"_qs}, u"Hubble"_qs}, {{}, u"GitHub"_qs}};
    EXPECT_EQ(ReadingMatcher::apply(u"ハブル"_qs, entries).text, u"Hubble"_qs);
    // The mixed run Gitハブル starts before the katakana run ハブル.
    const Result result = ReadingMatcher::apply(u"Gitハブル"_qs, entries);
    EXPECT_EQ(result.text, u"GitHub"_qs);
    EXPECT_EQ(result.changes, (QList<Change>{{u"Gitハブル"_qs, u"GitHub"_qs}}));
}

TEST(Matcher, Units)
{
    EXPECT_EQ(units(u"ギットハーブ"_qs),
              (QStringList{u"ギ"_qs, u"ッ"_qs, u"ト"_qs, u"ハ"_qs, u"ー"_qs, u"ブ"_qs}));
    EXPECT_EQ(units(u"チャット"_qs), (QStringList{u"チャ"_qs, u"ッ"_qs, u"ト"_qs}));
    EXPECT_EQ(units(u"ｷﾞｯﾄ"_qs), (QStringList{u"ギ"_qs, u"ッ"_qs, u"ト"_qs}));
    EXPECT_EQ(units(u"カ\u3099ム"_qs), (QStringList{u"ガ"_qs, u"ム"_qs}));
    EXPECT_EQ(units(u"ぎっと"_qs), (QStringList{u"ギ"_qs, u"ッ"_qs, u"ト"_qs}));
    EXPECT_EQ(units(u"ャア"_qs), (QStringList{u"ャ"_qs, u"ア"_qs}));
    EXPECT_TRUE(units(u"Git"_qs).isEmpty());
    EXPECT_TRUE(units(u"ギット・ハブ"_qs).isEmpty());
    EXPECT_EQ(normalizedUnits({u"ヂ"_qs, u"ー"_qs, u"ヅ"_qs, u"ヲ"_qs}),
              (QStringList{u"ジ"_qs, u"ズ"_qs, u"オ"_qs}));
}

TEST(Matcher, UnitSimilarityAndDistances)
{
    EXPECT_TRUE(unitsSimilar(u"ド"_qs, u"ト"_qs));
    EXPECT_TRUE(unitsSimilar(u"パ"_qs, u"ハ"_qs));
    EXPECT_TRUE(unitsSimilar(u"ヴ"_qs, u"バ"_qs));
    EXPECT_TRUE(unitsSimilar(u"チャ"_qs, u"タ"_qs));
    EXPECT_FALSE(unitsSimilar(u"ヴ"_qs, u"ハ"_qs));
    EXPECT_FALSE(unitsSimilar(u"カ"_qs, u"サ"_qs));
    EXPECT_TRUE(unitsSimilar(u"ー"_qs, u"ー"_qs));
    EXPECT_FALSE(unitsSimilar(u"ー"_qs, u"ア"_qs));
    EXPECT_TRUE(unitsSimilar(QString(), QString()));
    EXPECT_EQ(unitDistance({u"ギ"_qs, u"ド"_qs}, {u"ギ"_qs, u"ト"_qs}), 0.5);
    EXPECT_EQ(unitDistance({u"ギ"_qs, u"ド"_qs}, {u"ギ"_qs, u"マ"_qs}), 1.5);
    EXPECT_EQ(unitDistance({}, {u"ギ"_qs, u"ト"_qs}), 2);
    EXPECT_EQ(editDistance(u"notion", u"notian"), 1);
    EXPECT_EQ(editDistance(u"", u"abc"), 3);
}

TEST(Matcher, ReadingsComeFromKanaSpellingsOnly)
{
    const QList<Reading> found =
        readings({{{u"ギットハブ"_qs, u"Git hub"_qs}, u"GitHub"_qs}, {{u"dokka"_qs}, u"ドッカー"_qs}});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].term, u"GitHub"_qs);
    EXPECT_EQ(found[1].units, (QStringList{u"ド"_qs, u"ッ"_qs, u"カ"_qs, u"ー"_qs}));
    EXPECT_EQ(found[1].normalized, (QStringList{u"ド"_qs, u"ッ"_qs, u"カ"_qs}));
    EXPECT_EQ(found[1].term, u"ドッカー"_qs);
}

TEST(Matcher, ProtectedWords)
{
    EXPECT_TRUE(isProtectedWord(u"notian"_qs, u"Notion"_qs));
    EXPECT_TRUE(isProtectedWord(u"Action"_qs, u"Acton"_qs));
    EXPECT_TRUE(isProtectedWord(u"Notions"_qs, u"Notion"_qs));
    EXPECT_TRUE(isProtectedWord(u"Notiond"_qs, u"Notion"_qs));
    EXPECT_TRUE(isProtectedWord(u"Notion12"_qs, u"Notion"_qs));
    EXPECT_FALSE(isProtectedWord(u"Notian"_qs, u"Notion"_qs));
    EXPECT_FALSE(isProtectedWord(u"Notionx"_qs, u"Notion"_qs));
}

TEST(Matcher, Tables)
{
    EXPECT_EQ(smallKana().size(), 11u);
    EXPECT_EQ(kanaRows().size(), 16u);
    EXPECT_EQ(devoicedRows().size(), 6u);
}

} // namespace

namespace {

TEST(Matcher, AChangedVocabularyTakesEffectAtOnce)
{
    // Prepared vocabularies are kept between calls; an edit must not be missed.
    const Entries first{{{u"ギットハブ"_qs}, u"GitHub"_qs}};
    Entries second = first;
    second[0].term = u"GitLab"_qs;
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_qs, first).text, u"GitHub"_qs);
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_qs, second).text, u"GitLab"_qs);
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_qs, first).text, u"GitHub"_qs);
    EXPECT_EQ(ReadingMatcher::apply(u"ギッドハブ"_qs, {}).text, u"ギッドハブ"_qs);
}

} // namespace
