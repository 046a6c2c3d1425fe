/*
 * Checks how requests to translate a selection are recognised: the generated list of phrases,
 * whole texts that should or should not count as the command, the length cut-off, and the normal
 * form that texts are reduced to. Every listed phrase must already be in normal form and must be
 * accepted. The set built from the list must be as large as the list, so any duplicate phrase
 * would show.
 */
#include "core/Graphemes.h"
#include "session/TranslateCommand.h"
#include "support/TextCase.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace parlo;
using parlo::test::text;

namespace {

TEST(TranslateCommandPhrases, AllDistinctAndEachRecognised)
{
    const QStringList phrases = translateCommandPhraseList();
    // 5 × 21 × 169 = 17745. The product and the literal are checked separately, so a change in any
    // one factor or in the total is caught.
    ASSERT_EQ(phrases.size(), 5 * 21 * 169);
    EXPECT_EQ(phrases.size(), 17745);
    EXPECT_EQ(translateCommandPhrases().size(), phrases.size()); // no two alike
    // Starts far above any phrase length, so the first phrase always lowers it.
    qsizetype shortest = 1000;
    qsizetype longest = 0;
    for (const QString& phrase : phrases) {
        ASSERT_EQ(normalizeTranslateCommand(phrase), phrase) << phrase.toStdString();
        ASSERT_TRUE(isTranslateCommand(phrase, true)) << phrase.toStdString();
        // Lengths are counted in graphemes, not UTF-16 units, and the bounds come out at 4 and 31.
        shortest = std::min(shortest, core::Graphemes::count(phrase));
        longest = std::max(longest, core::Graphemes::count(phrase));
    }
    EXPECT_EQ(shortest, 4);
    EXPECT_EQ(longest, 31);
    EXPECT_EQ(phrases.first(), u"翻訳して"_s);
    EXPECT_EQ(phrases.last(), u"すみませんがドラッグした部分を日本語訳をお願いします"_s);
}

TEST(TranslateCommand, RecognisedTexts)
{
    // Each row pairs a text with whether it counts as the command when the second argument is
    // true. Leading fillers, commas, spaces and final marks are tolerated, but a trailing extra
    // clause or an unlisted opening word is not.
    const std::vector<std::pair<const char16_t*, bool>> rows{
        {u"日本語に翻訳して。", true},
        {u"えっと、これを日本語に翻訳してください！", true},
        {u"すみませんが この英文を 和訳をお願いします", true},
        {u"これ翻訳して", true},
        {u"日本語へして", true},
        {u"　これを\n翻訳して？！。", true}, // ideographic space, line break, final marks
        {u"これを，翻訳して", true}, // a full-width comma is a comma after composition
        {u"翻訳", false},
        {u"日本語", false},
        {u"翻訳してください、ありがとう", false},
        {u"それを翻訳して", false},
        {u"ええと翻訳して", false},
        {u"翻訳して!ね", false}, // only final marks go
        {u"", false},
        {u"。", false},
    };
    for (const auto& [input, expected] : rows)
        EXPECT_EQ(isTranslateCommand(text(input), true), expected) << text(input).toStdString();
    // The same text that is accepted above is refused when the second argument is false.
    EXPECT_FALSE(isTranslateCommand(u"これを翻訳して"_s, false));
}

TEST(TranslateCommand, LongTextsAreNotLookedAt)
{
    // Spaces vanish in the normal form, so only the length decides.
    const QString command = u"翻訳して"_s;
    // The four-character command plus 252 spaces is 256 characters and is still examined. One more
    // space makes 257 and is refused, although the normal form is the same.
    EXPECT_TRUE(isTranslateCommand(command + QString(252, u' '), true));
    EXPECT_FALSE(isTranslateCommand(command + QString(253, u' '), true));
    // Characters, not UTF-16 units: CR LF is one character of two units.
    EXPECT_TRUE(isTranslateCommand(command + u"\r\n"_s.repeated(252), true));
    EXPECT_FALSE(isTranslateCommand(command + u"\r\n"_s.repeated(253), true));
}

using Normaliser = test::TextTable<normalizeTranslateCommand>;
// Each row gives a text and the form normalizeTranslateCommand is expected to return. For example,
// "えーと、\t翻訳して..." loses the comma, the tab and the final dots. Half-width ｶﾞ composes to ガ, and a
// middle dot is kept.
TEST_P(Normaliser, Forms)
{
    check();
}
INSTANTIATE_TEST_SUITE_P(TranslateCommand, Normaliser,
    testing::Values(test::TextCase{u"", u""},
        test::TextCase{u"翻訳して！？", u"翻訳して"},
        test::TextCase{u"Ｔｒａｎｓｌａｔｅ　ｐｌｅａｓｅ。", u"Translateplease"},
        test::TextCase{u"えーと、\t翻訳して...", u"えーと翻訳して"},
        test::TextCase{u"ｶﾞ 翻訳\u2028して", u"ガ翻訳して"},
        test::TextCase{u"!?。", u""},
        test::TextCase{u"翻訳・して", u"翻訳・して"}));

} // namespace
