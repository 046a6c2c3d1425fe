/*
 * Checks the TextCharacters helpers against the reference code in core. Splitting into
 * user-perceived characters and counting them must agree with core::Graphemes, and lowercasing and
 * case folding with core::Characters, over texts chosen for their hard cases. Character classes,
 * the plain-ASCII test and the uppercase test are checked on single examples.
 */
#include "correction/TextCharacters.h"

#include "core/Characters.h"
#include "core/Graphemes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

TEST(TextCharacters, AgreeWithTheGraphemeBreakIterator)
{
    // The texts cover line breaks in both orders, combining and half-width sound marks, emoji
    // modifier and flag sequences, ideographic space, iteration marks, Hangul and the empty
    // string.
    const QString texts[] = {
        u"今日は晴れです。明日は雨です"_s, u"GitHub で ギットハブ"_s, u"a\r\nb\n\rc"_s,
        u"カ\u3099ム"_s,        // combining voiced sound mark
        u"ｶﾞｷﾞ"_s,             // half-width sound marks extend
        u"e\u0301x"_s,          // combining acute
        u"👍🏽 と 🇯🇵"_s,        // emoji sequences
        u"\u3000全角\uFF01"_s, u"々〆〇〻"_s, u"한국어"_s, u""_s,
    };
    for (const QString& text : texts) {
        QStringList fast;
        for (const QStringView character : TextCharacters::characters(text))
            fast.append(character.toString());
        EXPECT_EQ(fast, core::Graphemes::split(text)) << text.toStdString();
        EXPECT_EQ(TextCharacters::count(text), core::Graphemes::count(text)) << text.toStdString();
        // The first and last characters are compared with the ends of the split, which empty text
        // does not have.
        if (!text.isEmpty()) {
            EXPECT_EQ(TextCharacters::firstCharacter(text), fast.front()) << text.toStdString();
            EXPECT_EQ(TextCharacters::lastCharacter(text), fast.back()) << text.toStdString();
        }
    }
}

TEST(TextCharacters, Classes)
{
    EXPECT_TRUE(TextCharacters::isWordCharacter(u"あ"));
    // A space counts as a word character, while the ideographic full stop, the full-width dollar
    // sign and the empty string do not.
    EXPECT_TRUE(TextCharacters::isWordCharacter(u" "));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u"。"));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u"＄"));
    EXPECT_FALSE(TextCharacters::isWordCharacter(u""));
    EXPECT_TRUE(TextCharacters::isWhiteSpace(u"\u3000"));
    // CR LF taken as one character is whitespace.
    EXPECT_TRUE(TextCharacters::isWhiteSpace(u"\r\n"));
    // The long mark is a letter; a full-width digit is a number, and an ASCII digit is not a
    // letter.
    EXPECT_TRUE(TextCharacters::isLetter(u"ー"));
    EXPECT_TRUE(TextCharacters::isNumber(u"５"));
    EXPECT_FALSE(TextCharacters::isLetter(u"5"));
}

TEST(TextCharacters, CaseMappingsAgreeWithTheCore)
{
    // Texts include full-width letters, dotted capital I, sigma, sharp s, Roman numerals and
    // circled letters, whose case mappings go beyond ASCII.
    const QString texts[] = {
        u"GitHub ギットハブ 今日は。"_s, u"ABC-xyz_09\r\n"_s, u"ぎっとはぶ々〆"_s,
        u"Ａｂｃ"_s,      // full-width letters have case
        u"İstanbul ΣΑΣ ß"_s, u"Ⅻ Ⓐ"_s, u"Café"_s, u""_s,
    };
    for (const QString& text : texts) {
        EXPECT_EQ(TextCharacters::lowercased(text), core::Characters::lowercased(text)) << text.toStdString();
        EXPECT_EQ(TextCharacters::caseFolded(text), core::Characters::caseFolded(text)) << text.toStdString();
    }
    EXPECT_TRUE(TextCharacters::isPlainAscii(u"Git Hub\n\r"));
    EXPECT_FALSE(TextCharacters::isPlainAscii(u"Git\r\nHub")); // CR LF is one character
    EXPECT_FALSE(TextCharacters::isPlainAscii(u"Café"));
    EXPECT_TRUE(TextCharacters::containsUppercase(u"gitHub"));
    EXPECT_FALSE(TextCharacters::containsUppercase(u"github ギ"));
    // Uppercase detection covers accented capitals, not only ASCII letters.
    EXPECT_TRUE(TextCharacters::containsUppercase(u"ÉCOLE"));
}

} // namespace
