#include "correction/TextCharacters.h"

#include "core/Graphemes.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

TEST(TextCharacters, AgreeWithTheGraphemeBreakIterator)
{
    const QString texts[] = {
        u"今日は晴れです。明日は雨です"_qs, u"GitHub で ギットハブ"_qs, u"a\r\nb\n\rc"_qs,
        u"カ\u3099ム"_qs,        // combining voiced sound mark
        u"ｶﾞｷﾞ"_qs,             // half-width sound marks extend
        u"e\u0301x"_qs,          // combining acute
        u"👍🏽 と 🇯🇵"_qs,        // emoji sequences
        u"\u3000全角\uFF01"_qs, u"々〆〇〻"_qs, u"한국어"_qs, u""_qs,
    };
    for (const QString& text : texts) {
        QStringList fast;
        for (const QStringView character : TextCharacters::characters(text))
            fast.append(character.toString());
        EXPECT_EQ(fast, core::Graphemes::split(text)) << text.toStdString();
        EXPECT_EQ(TextCharacters::count(text), core::Graphemes::count(text)) << text.toStdString();
        if (!text.isEmpty()) {
            EXPECT_EQ(TextCharacters::firstCharacter(text), fast.front()) << text.toStdString();
            EXPECT_EQ(TextCharacters::lastCharacter(text), fast.back()) << text.toStdString();
        }
    }
}

TEST(TextCharacters, Classes)
{
    EXPECT_TRUE(TextCharacters::isWordCharacter(u"あ"));
    EXPECT_TRUE(TextCharacters::isWordCharacter(u" "));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u"。"));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u"＄"));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u""));
    EXPECT_TRUE(TextCharacters::isWhiteSpace(u"\u3000"));
    EXPECT_TRUE(TextCharacters::isWhiteSpace(u"\r\n"));
    EXPECT_TRUE(TextCharacters::isLetter(u"ー"));
    EXPECT_TRUE(TextCharacters::isNumber(u"５"));
    EXPECT_FALSE(TextCharacters::isLetter(u"5"));
}

} // namespace
