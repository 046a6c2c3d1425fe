#include "vocabulary/VocabularyMatching.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

QString apply(const QString& vocabulary, const QString& text)
{
    return applyVocabulary(text, parseVocabulary(vocabulary));
}

TEST(ReadingPattern, GuardsLatinAndKatakanaEdgesOnly)
{
    EXPECT_EQ(readingPattern(u"gpt"_qs), u"((?<![A-Za-z0-9_])gpt(?![A-Za-z0-9_]))"_qs);
    EXPECT_EQ(readingPattern(u"クロード"_qs),
              u"((?<![\\u30A1-\\u30FA\\u30FC])クロード(?![\\u30A1-\\u30FA\\u30FC]))"_qs);
    EXPECT_EQ(readingPattern(u"ぱるろ"_qs), u"(ぱるろ)"_qs);
    EXPECT_EQ(readingPattern(u"2ちゃん"_qs), u"((?<![A-Za-z0-9_])2ちゃん)"_qs);
    // A letter with a combining mark is not an ASCII character.
    EXPECT_EQ(readingPattern(u"e\u0301x"_qs), u"(e\u0301x(?![A-Za-z0-9_]))"_qs);
}

TEST(ApplyVocabulary, LeavesTextAloneWithoutReadings)
{
    EXPECT_EQ(apply(u""_qs, u"クロード"_qs), u"クロード"_qs);
    EXPECT_EQ(apply(u"Claude\n# クロード=Claude"_qs, u"クロード"_qs), u"クロード"_qs);
}

TEST(ApplyVocabulary, ReplacesReadings)
{
    struct Case {
        const char16_t* vocabulary;
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Longest reading first, also across entries.
        {u"クロード=Claude\nクロードコード=Claude Code", u"クロードコードとクロード", u"Claude CodeとClaude"},
        // Latin readings match whole words only, in any case, also next to Japanese.
        {u"gpt=GPT", u"GPTとgptsとmy_gptと4gptとGpt。", u"GPTとgptsとmy_gptと4gptとGPT。"},
        // Katakana readings never match inside a longer katakana run; ・ is a boundary.
        {u"コード=code", u"コードとバーコードとコードー、コード・ネーム", u"codeとバーコードとコードー、code・ネーム"},
        // Hiragana and kanji edges match anywhere; case folds, kana does not.
        {u"ぱるろ=Parlo", u"あぱるろい パルロ", u"あParloい パルロ"},
        // The same reading under two terms: the earlier line wins.
        {u"えーあい=AI\nえーあい=A.I.", u"えーあい", u"AI"},
        // A term holding another entry's reading is not rewritten again.
        {u"ぱるろ=パルロ\nパルロ=Parlo", u"ぱるろ", u"パルロ"},
        // Metacharacters in readings match literally; "$1" in a term is literal.
        {u"a.b=X\nc+(d)=Y\n\\Q.\\E=Z\nm=$1\\0", u"a.b axb c+(d) cd \\Q.\\E m", u"X axb Y cd Z $1\\0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(QString::fromUtf16(c.vocabulary), QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ApplyVocabulary, HostileReadingsCannotChangeThePattern)
{
    // Readings that would open a group, an alternation, a look-around or a quantifier
    // if they were not escaped.
    const QString vocabulary = u"(=A\n)=B\n.*=C\n[=D\n(?=E\n\\=F\n{2}=G\nx)(y=H"_qs;
    EXPECT_FALSE(vocabularyMatchingIssue(parseVocabulary(vocabulary).entries).has_value());
    EXPECT_EQ(apply(vocabulary, u"( ) .* [ (? \\ {2} x)(y xyz"_qs), u"A B C D E F G H xyz"_qs);
}

TEST(ApplyVocabulary, HandlesAFullVocabulary)
{
    QStringList lines;
    for (int i = 0; i < 800; ++i)
        lines.append(u"よみ"_qs + QString::number(i) + u"|ヨミ"_qs + QString::number(i) + u"=Term"_qs + QString::number(i));
    const Vocabulary vocabulary = parseVocabulary(lines.join(u'\n'));
    ASSERT_EQ(vocabulary.entries.size(), 800);
    EXPECT_FALSE(vocabularyMatchingIssue(vocabulary.entries).has_value());
    EXPECT_EQ(applyVocabulary(u"よみ799とよみ7とヨミ0"_qs, vocabulary), u"Term799とTerm7とTerm0"_qs);
    // A second, different vocabulary does not reuse the first one's pattern.
    EXPECT_EQ(apply(u"よみ7=Other"_qs, u"よみ7"_qs), u"Other"_qs);
    EXPECT_EQ(applyVocabulary(u"よみ7"_qs, vocabulary), u"Term7"_qs);
}

TEST(ApplyVocabulary, IgnoresEmptyReadingsOfHandMadeEntries)
{
    const QList<Vocabulary::Entry> entries{{{u""_qs, u"ぱるろ"_qs}, u"Parlo"_qs}};
    EXPECT_EQ(applyVocabulary(u"ぱるろです"_qs, entries), u"Parloです"_qs);
}

} // namespace
