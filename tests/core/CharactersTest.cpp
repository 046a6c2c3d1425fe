#include "core/Characters.h"
#include "core/Normalization.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

using namespace parlo::core;
namespace C = parlo::core::Characters;

namespace {

TEST(Characters, Trimming)
{
    struct Case {
        QString input;
        QString whitespace;
        QString whitespaceAndNewlines;
    };
    const Case cases[] = {
        {u""_qs, u""_qs, u""_qs},
        {u"\t\u3000 a b\u00A0\u2003"_qs, u"a b"_qs, u"a b"_qs},
        {u" a\n"_qs, u"a\n"_qs, u"a"_qs},
        {u"\r\n\u2028a\u0085\u000B\u000C\u2029"_qs, u"\r\n\u2028a\u0085\u000B\u000C\u2029"_qs,
         u"a"_qs},
        // Zero-width space is a format character, not white space.
        {u"\u200B a \u200B"_qs, u"\u200B a \u200B"_qs, u"\u200B a \u200B"_qs},
        {u" \U0001F600 "_qs, u"\U0001F600"_qs, u"\U0001F600"_qs},
        {u"\u3000\n\u3000"_qs, u"\n"_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        EXPECT_EQ(C::trimmedWhitespace(c.input), c.whitespace);
        EXPECT_EQ(C::trimmedWhitespaceAndNewlines(c.input), c.whitespaceAndNewlines);
    }
}

TEST(Characters, WhitespaceSets)
{
    // The documented definitions, checked over every code point.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int8_t category = u_charType(UChar32(c));
        ASSERT_EQ(C::isWhitespace(c), c == U'\t' || category == U_SPACE_SEPARATOR) << uint32_t(c);
        ASSERT_EQ(C::isWhitespaceOrNewline(c), bool(u_isUWhiteSpace(UChar32(c)))) << uint32_t(c);
    }
    EXPECT_TRUE(C::isNewline(U'\u2029'));
    EXPECT_FALSE(C::isNewline(U'\t'));
}

TEST(Characters, Properties)
{
    struct Case {
        char32_t c;
        bool punctuation, symbol, letter, number, digit, alphanumeric, uppercase;
        C::Script script;
    };
    using S = C::Script;
    const Case cases[] = {
        {U'、', true, false, false, false, false, false, false, S::Common},
        {U'！', true, false, false, false, false, false, false, S::Common},
        {U'-', true, false, false, false, false, false, false, S::Common},
        {U'+', false, true, false, false, false, false, false, S::Common},
        {U'￥', false, true, false, false, false, false, false, S::Common},
        {U'あ', false, false, true, false, false, true, false, S::Hiragana},
        {U'ア', false, false, true, false, false, true, false, S::Katakana},
        {U'ー', false, false, true, false, false, true, false, S::Common},
        {U'漢', false, false, true, false, false, true, false, S::Han},
        {U'Ａ', false, false, true, false, false, true, true, S::Latin},
        {U'é', false, false, true, false, false, true, false, S::Latin},
        {U'５', false, false, false, true, true, true, false, S::Common},
        {U'①', false, false, false, true, false, true, false, S::Common},
        {U'\u3099', false, false, false, false, false, true, false, S::Inherited},
        {U' ', false, false, false, false, false, false, false, S::Common},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUcs4(&c.c, 1).toStdString());
        EXPECT_EQ(C::isPunctuation(c.c), c.punctuation);
        EXPECT_EQ(C::isSymbol(c.c), c.symbol);
        EXPECT_EQ(C::isLetter(c.c), c.letter);
        EXPECT_EQ(C::isNumber(c.c), c.number);
        EXPECT_EQ(C::isDecimalDigit(c.c), c.digit);
        EXPECT_EQ(C::isAlphanumeric(c.c), c.alphanumeric);
        EXPECT_EQ(C::isUppercaseLetter(c.c), c.uppercase);
        EXPECT_EQ(C::scriptOf(c.c), c.script);
    }
    EXPECT_TRUE(C::isAlphabetic(U'ー'));
    EXPECT_TRUE(C::hasNumericValue(U'五'));
    EXPECT_FALSE(C::hasNumericValue(U'本'));
    EXPECT_EQ(C::firstScalar(u"\U0001F600x"_qs), U'\U0001F600');
    EXPECT_EQ(C::lastScalar(u"x\U0001F600"_qs), U'\U0001F600');
    EXPECT_EQ(C::firstScalar(QString()), U'\0');
}

TEST(Characters, CaseMappingAndComparison)
{
    EXPECT_EQ(C::lowercased(u"ÀB İ"_qs), u"àb i\u0307"_qs);
    EXPECT_EQ(C::uppercased(u"straße"_qs), u"STRASSE"_qs);
    EXPECT_EQ(C::caseFolded(u"Straße ﬁ"_qs), u"strasse fi"_qs);

    EXPECT_TRUE(C::equalsIgnoringCase(u"Straße"_qs, u"STRASSE"_qs));
    EXPECT_TRUE(C::equalsIgnoringCase(u"GitHub"_qs, u"github"_qs));
    EXPECT_TRUE(C::equalsIgnoringCase(u"ガ"_qs, u"カ\u3099"_qs));
    EXPECT_FALSE(C::equalsIgnoringCase(u"ａ"_qs, u"a"_qs)); // no width folding
    EXPECT_FALSE(C::equalsIgnoringCase(u"かな"_qs, u"カナ"_qs));

    qsizetype length = -1;
    EXPECT_EQ(C::indexOfIgnoringCase(u"Hello GITHUB"_qs, u"github"_qs, 0, &length), 6);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(C::indexOfIgnoringCase(u"STRASSE"_qs, u"ß"_qs, 0, &length), 4);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(C::indexOfIgnoringCase(u"abcABC"_qs, u"abc"_qs, 1), 3);
    EXPECT_EQ(C::indexOfIgnoringCase(u"ﬁx"_qs, u"f"_qs), -1); // not inside one character's folding
    EXPECT_EQ(C::indexOfIgnoringCase(u"😀A"_qs, u"a"_qs), 2);
    EXPECT_EQ(C::indexOfIgnoringCase(u"abc"_qs, u""_qs, 2), 2);
    EXPECT_TRUE(C::containsIgnoringCase(u"カ\u3099ラスのGITHUB"_qs, u"ガラス"_qs));
    EXPECT_TRUE(C::containsIgnoringCase(u"MacOS"_qs, u"macos"_qs));
    EXPECT_FALSE(C::containsIgnoringCase(u"Mac"_qs, u"macos"_qs));
}

TEST(Characters, WidthFolding)
{
    EXPECT_EQ(C::foldWidth(u"ＡＢＣ１２３　ｶﾞｷﾞ！"_qs), u"ABC123 ガギ!"_qs);
    EXPECT_EQ(C::foldWidth(u"カタカナ、。"_qs), u"カタカナ、。"_qs);
    EXPECT_EQ(C::foldWidth(u"①ﬁ"_qs), u"①ﬁ"_qs); // other compatibility forms stay
}

TEST(Normalization, Forms)
{
    EXPECT_EQ(Normalization::nfc(u"カ\u3099e\u0301"_qs), u"ガé"_qs);
    EXPECT_EQ(Normalization::nfd(u"ガ"_qs), u"カ\u3099"_qs);
    EXPECT_EQ(Normalization::nfkc(u"ＡＢＣｶﾞ①"_qs), u"ABCガ1"_qs);
    EXPECT_EQ(Normalization::nfkd(u"ｶﾞ"_qs), u"カ\u3099"_qs);
    // NFC maps a CJK compatibility ideograph to its unified twin.
    EXPECT_EQ(Normalization::nfc(u"\uF900"_qs), u"\u8C48"_qs);
    EXPECT_TRUE(Normalization::canonicallyEqual(u"ガ"_qs, u"カ\u3099"_qs));
    EXPECT_FALSE(Normalization::canonicallyEqual(u"Ａ"_qs, u"A"_qs));
}

} // namespace
