/*
 * Tests two passes over Japanese dictation and the helpers behind the second.
 * removeSpacesAroundJapanese drops single spaces that touch Japanese text. addJapanesePunctuation
 * turns spaces between spoken segments into 。, 、 or ？, or drops them, and ends a line with a mark
 * where the last segment allows. Further tests pin markBetween, continuesClause and the sizes of
 * the word lists.
 */
#include "correction/JapanesePunctuation.h"

#include "support/TextCase.h"

#include <QSet>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::test::TextCase;

namespace {

using RemoveSpaces = test::TextTable<removeSpacesAroundJapanese>;
TEST_P(RemoveSpaces, KeepsOnlySpacesBetweenNonJapaneseWords)
{
    check();
}

// A single ASCII space or U+3000 next to Japanese is removed. Spaces at either end of the text, a
// double space, and a space between two Latin words stay.
INSTANTIATE_TEST_SUITE_P(Table, RemoveSpaces,
    testing::Values(TextCase{u"日本 語", u"日本語"},
                    TextCase{u"Mac で", u"Macで"},
                    TextCase{u"日本 API", u"日本API"},
                    TextCase{u"hello world", u"hello world"},
                    TextCase{u" 日本", u" 日本"},
                    TextCase{u"日本 ", u"日本 "},
                    TextCase{u"日本  語", u"日本  語"},
                    TextCase{u"日本\u3000語", u"日本語"},
                    TextCase{u"会議 は 10時 から", u"会議は10時から"},
                    TextCase{u"", u""}));

using Punctuate = test::TextTable<addJapanesePunctuation>;
TEST_P(Punctuate, MarksPausesAndLineEnds)
{
    check();
}

// For example, 行きます が 雨 drops the space because が continues the clause, while 行きます がんばる gets 。
// because がんばる does not. Question endings give ？, response words such as はい give 、, and blank
// lines and indentation are kept as they are.
INSTANTIATE_TEST_SUITE_P(Table, Punctuate,
    testing::Values(
        TextCase{u"今日は晴れです 明日は雨です", u"今日は晴れです。明日は雨です。"},
        TextCase{u"明日行けますか 確認します", u"明日行けますか？確認します。"},
        TextCase{u"はい 分かりました", u"はい、分かりました。"},
        TextCase{u"雨です けど 行きます", u"雨ですけど行きます。"},
        TextCase{u"そうですね", u"そうですね。"},
        TextCase{u"ますます", u"ますます"},
        TextCase{u"どうして", u"どうして"},
        TextCase{u"なんで", u"なんで"},
        TextCase{u"行くっけ", u"行くっけ？"},
        TextCase{u"待って", u"待って。"},
        TextCase{u"それについて", u"それについて"},
        TextCase{u"行かないで", u"行かないで。"},
        TextCase{u"でしょ", u"でしょ。"},
        TextCase{u"了解", u"了解。"},
        TextCase{u"了解です", u"了解です。"},
        TextCase{u"使うのはOK", u"使うのはOK"},
        TextCase{u"終わりました。", u"終わりました。"},
        TextCase{u"行きます ありがとう", u"行きます。ありがとう。"},
        TextCase{u"行った 帰った", u"行った帰った。"},
        TextCase{u"見る", u"見る。"},
        TextCase{u"ある", u"ある。"},
        TextCase{u"あい", u"あい。"},
        TextCase{u"カい", u"カい"},
        TextCase{u"だろう", u"だろう。"},
        TextCase{u"行こう", u"行こう"},
        TextCase{u"お願いいたしますよね", u"お願いいたしますよね。"},
        TextCase{u"行きます が 雨", u"行きますが雨"},
        TextCase{u"行きます がんばる", u"行きます。がんばる。"},
        TextCase{u"雨でした でしたら", u"雨でした。でしたら"},
        TextCase{u"雨です ょ", u"雨ですょ"},
        TextCase{u"Mac を 使います", u"Macを使います。"},
        TextCase{u"first line\n\n  \n二行目です", u"first line\n\n  \n二行目です。"},
        TextCase{u"  はい  ", u"  はい。  "},
        TextCase{u"", u""}));

// The segment after CR LF is treated as a pause, so はい gets 、 as it would before a space.
TEST(Punctuate, KeepsCrLfInsideALine)
{
    // CR LF is one character and does not split the line: it is a pause like a space.
    EXPECT_EQ(addJapanesePunctuation(u"はい\r\n分かりました"_s), u"はい、分かりました。"_s);
}

TEST(Punctuate, MarkBetweenNeedsWordCharactersOnBothSides)
{
    using namespace JapanesePunctuation;
    // nullopt comes from a left side ending in punctuation, a right side starting with a bracket,
    // or an empty left side. Otherwise the mark follows the left side's ending.
    EXPECT_EQ(markBetween(u"行きます。"_s, u"明日"_s), std::nullopt);
    EXPECT_EQ(markBetween(u"行きます"_s, u"「明日」"_s), std::nullopt);
    EXPECT_EQ(markBetween(u""_s, u"明日"_s), std::nullopt);
    EXPECT_EQ(markBetween(u"行きますか"_s, u"明日"_s), u"？"_s);
    EXPECT_EQ(markBetween(u"そうですよね"_s, u"明日"_s), u"。"_s);
    EXPECT_EQ(markBetween(u"はい、ええ"_s, u"明日"_s), u"、"_s);
}

TEST(Punctuate, ContinuationSegments)
{
    using namespace JapanesePunctuation;
    // Matching respects whole words: がある continues but がんばる and がっかり do not, and でした continues
    // while でしたら does not.
    for (const QString& segment : {u"っていう"_s, u"ので"_s, u"ように"_s, u"がある"_s,
                                   u"でしょうね"_s, u"でした"_s, u"ァ"_s, u"ーっと"_s})
        EXPECT_TRUE(continuesClause(segment)) << segment.toStdString();
    for (const QString& segment : {u""_s, u"がんばる"_s, u"がっかり"_s, u"でしたら"_s,
                                   u"明日"_s, u"あした"_s})
        EXPECT_FALSE(continuesClause(segment)) << segment.toStdString();
}

TEST(Punctuate, WordListsHaveTheirStatedSizes)
{
    using namespace JapanesePunctuation;
    // Building a set from each list and comparing sizes shows that no list holds a duplicate.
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
