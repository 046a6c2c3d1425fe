/*
 * Table-driven tests for the Japanese text functions. removeSpacesAroundJapanese drops spaces next
 * to Japanese text, and addJapanesePunctuation inserts marks at pauses and line ends. The
 * JapanesePunctuation helpers are also tested: markBetween picks the mark between two segments,
 * continuesClause tells whether a segment keeps a clause open, and the word lists must keep fixed
 * sizes with no duplicates. Each parameterised suite turns a Case's input into a QString, runs the
 * function and compares the result with the expected text.
 */
#include "text/JapanesePunctuation.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace parlo;

namespace {

struct Case {
    const char16_t* input;
    const char16_t* expected;
};

// Names each parameterised case in gtest output by its input as UTF-8; the expected text is not
// printed.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << QString::fromUtf16(c.input).toStdString();
}

class RemoveSpaces : public testing::TestWithParam<Case> {};

TEST_P(RemoveSpaces, KeepsOnlySpacesBetweenNonJapaneseWords)
{
    EXPECT_EQ(removeSpacesAroundJapanese(QString::fromUtf16(GetParam().input)),
              QString::fromUtf16(GetParam().expected));
}

// A single ASCII or ideographic space goes when Japanese text is on either side ("Mac で" →
// "Macで"). Spaces at the start or end stay, a double space stays, and a space between two Latin
// words stays.
INSTANTIATE_TEST_SUITE_P(Table, RemoveSpaces,
    testing::Values(Case{u"日本 語", u"日本語"},
                    Case{u"Mac で", u"Macで"},
                    Case{u"日本 API", u"日本API"},
                    Case{u"hello world", u"hello world"},
                    Case{u" 日本", u" 日本"},
                    Case{u"日本 ", u"日本 "},
                    Case{u"日本  語", u"日本  語"},
                    Case{u"日本\u3000語", u"日本語"},
                    Case{u"会議 は 10時 から", u"会議は10時から"},
                    Case{u"", u""}));

class Punctuate : public testing::TestWithParam<Case> {};

TEST_P(Punctuate, MarksPausesAndLineEnds)
{
    EXPECT_EQ(addJapanesePunctuation(QString::fromUtf16(GetParam().input)),
              QString::fromUtf16(GetParam().expected));
}

// A space after a sentence ending becomes 。, after か becomes ？, and after a response word such as
// はい becomes 、. A space before a continuation such as けど or が is dropped with no mark, yet がんばる is
// not taken as が. The line end gets 。 unless the text already ends in a mark or in an open form
// such as どうして or 行こう. Blank lines and surrounding spaces stay.
INSTANTIATE_TEST_SUITE_P(Table, Punctuate,
    testing::Values(
        Case{u"今日は晴れです 明日は雨です", u"今日は晴れです。明日は雨です。"},
        Case{u"明日行けますか 確認します", u"明日行けますか？確認します。"},
        Case{u"はい 分かりました", u"はい、分かりました。"},
        Case{u"雨です けど 行きます", u"雨ですけど行きます。"},
        Case{u"そうですね", u"そうですね。"},
        Case{u"ますます", u"ますます"},
        Case{u"どうして", u"どうして"},
        Case{u"なんで", u"なんで"},
        Case{u"行くっけ", u"行くっけ？"},
        Case{u"待って", u"待って。"},
        Case{u"それについて", u"それについて"},
        Case{u"行かないで", u"行かないで。"},
        Case{u"でしょ", u"でしょ。"},
        Case{u"了解", u"了解。"},
        Case{u"了解です", u"了解です。"},
        Case{u"使うのはOK", u"使うのはOK"},
        Case{u"終わりました。", u"終わりました。"},
        Case{u"行きます ありがとう", u"行きます。ありがとう。"},
        Case{u"行った 帰った", u"行った帰った。"},
        Case{u"見る", u"見る。"},
        Case{u"ある", u"ある。"},
        Case{u"あい", u"あい。"},
        Case{u"カい", u"カい"},
        Case{u"だろう", u"だろう。"},
        Case{u"行こう", u"行こう"},
        Case{u"お願いいたしますよね", u"お願いいたしますよね。"},
        Case{u"行きます が 雨", u"行きますが雨"},
        Case{u"行きます がんばる", u"行きます。がんばる。"},
        Case{u"雨でした でしたら", u"雨でした。でしたら"},
        Case{u"雨です ょ", u"雨ですょ"},
        Case{u"Mac を 使います", u"Macを使います。"},
        Case{u"first line\n\n  \n二行目です", u"first line\n\n  \n二行目です。"},
        Case{u"  はい  ", u"  はい。  "},
        Case{u"", u""}));

TEST(Punctuate, KeepsCrLfInsideALine)
{
    // CR LF is one character and does not split the line: it is a pause like a space.
    EXPECT_EQ(addJapanesePunctuation(u"はい\r\n分かりました"_qs), u"はい、分かりました。"_qs);
}

// No mark is given when the left segment already ends in one, when the right starts with a
// bracket, or when the left is empty. Otherwise か gives ？, よね gives 。, and a segment ending in ええ
// gives 、.
TEST(Punctuate, MarkBetweenNeedsWordCharactersOnBothSides)
{
    using namespace JapanesePunctuation;
    EXPECT_EQ(markBetween(u"行きます。"_qs, u"明日"_qs), std::nullopt);
    EXPECT_EQ(markBetween(u"行きます"_qs, u"「明日」"_qs), std::nullopt);
    EXPECT_EQ(markBetween(u""_qs, u"明日"_qs), std::nullopt);
    EXPECT_EQ(markBetween(u"行きますか"_qs, u"明日"_qs), u"？"_qs);
    EXPECT_EQ(markBetween(u"そうですよね"_qs, u"明日"_qs), u"。"_qs);
    EXPECT_EQ(markBetween(u"はい、ええ"_qs, u"明日"_qs), u"、"_qs);
}

// True for particles and endings that keep the clause open, including a lone small kana and a
// segment led by the long mark. False for empty text and for words that only begin like a
// continuation, such as がんばる or でしたら.
TEST(Punctuate, ContinuationSegments)
{
    using namespace JapanesePunctuation;
    for (const QString& segment : {u"っていう"_qs, u"ので"_qs, u"ように"_qs, u"がある"_qs,
                                   u"でしょうね"_qs, u"でした"_qs, u"ァ"_qs, u"ーっと"_qs})
        EXPECT_TRUE(continuesClause(segment)) << segment.toStdString();
    for (const QString& segment : {u""_qs, u"がんばる"_qs, u"がっかり"_qs, u"でしたら"_qs,
                                   u"明日"_qs, u"あした"_qs})
        EXPECT_FALSE(continuesClause(segment)) << segment.toStdString();
}

// These sizes must change with the lists. The distinct check catches a word listed twice, which
// the size alone would miss.
TEST(Punctuate, WordListsHaveTheirStatedSizes)
{
    using namespace JapanesePunctuation;
    // Counts unique entries by putting the views into a set.
    const auto distinct = [](std::span<const QStringView> words) {
        QSet<QStringView> set(words.begin(), words.end());
        return set.size();
    };
    EXPECT_EQ(questionEndings().size(), 7u);
    EXPECT_EQ(politeEndings().size(), 13u);
    EXPECT_EQ(politeParticleSuffixes().size(), 4u);
    EXPECT_EQ(responseWords().size(), 6u);
    EXPECT_EQ(standaloneSentenceWords().size(), 21u);
    EXPECT_EQ(clauseContinuationWords().size(), 41u);
    EXPECT_EQ(continuationPrefixes().size(), 10u);
    EXPECT_EQ(smallKana().size(), 21u);
    EXPECT_EQ(teEndingExceptions().size(), 34u);
    for (auto list : {questionEndings(), politeEndings(), politeParticleSuffixes(),
                      responseWords(), standaloneSentenceWords(), clauseContinuationWords(),
                      continuationPrefixes(), smallKana(), teEndingExceptions()})
        EXPECT_EQ(distinct(list), qsizetype(list.size()));
}

} // namespace
