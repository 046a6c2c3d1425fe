/*
 * Checks the Characters and Normalization helpers: trimming, whitespace and newline classes,
 * per-character properties and scripts, case mapping and case-insensitive comparison and search,
 * width folding, and the four normalization forms. The whitespace sets are checked against ICU
 * over the whole code space, and the other checks use tables of cases or single expectations.
 */
#include "core/Characters.h"
#include "core/Normalization.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

using namespace Qt::StringLiterals;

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
        {u""_s, u""_s, u""_s},
        {u"\t\u3000 a b\u00A0\u2003"_s, u"a b"_s, u"a b"_s},
        {u" a\n"_s, u"a\n"_s, u"a"_s},
        {u"\r\n\u2028a\u0085\u000B\u000C\u2029"_s, u"\r\n\u2028a\u0085\u000B\u000C\u2029"_s,
         u"a"_s},
        // Zero-width space is a format character, not white space.
        {u"\u200B a \u200B"_s, u"\u200B a \u200B"_s, u"\u200B a \u200B"_s},
        {u" \U0001F600 "_s, u"\U0001F600"_s, u"\U0001F600"_s},
        {u"\u3000\n\u3000"_s, u"\n"_s, u""_s},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the input, so a failing row can be identified.
        SCOPED_TRACE(qPrintable(c.input));
        EXPECT_EQ(C::trimmedWhitespace(c.input), c.whitespace);
        EXPECT_EQ(C::trimmedWhitespaceAndNewlines(c.input), c.whitespaceAndNewlines);
    }
}

TEST(Characters, WhitespaceSets)
{
    // The documented definitions, checked over every code point.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // u_charType gives the Unicode general category, so U_SPACE_SEPARATOR means category Zs.
        const int8_t category = u_charType(UChar32(c));
        // ASSERT ends the test at the first mismatch, so a broken definition reports one code
        // point instead of up to 0x110000 failures. The loop also covers surrogates and unassigned
        // code points.
        ASSERT_EQ(C::isWhitespace(c), c == U'\t' || category == U_SPACE_SEPARATOR) << uint32_t(c);
        // isWhitespaceOrNewline must agree with ICU's White_Space property.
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
    // Some rows show how the predicates split. The long vowel mark ー is a letter with script
    // Common. The fullwidth ５ is a decimal digit, while ① is a number but not a decimal digit. The
    // combining mark U+3099 is alphanumeric though it is neither letter nor number, with script
    // Inherited.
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
        // fromUcs4 builds a one-code-point string, so characters outside the BMP also print
        // correctly in the trace.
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
    // A Han numeral has a numeric value even though it is not a decimal digit, and an ordinary
    // ideograph has none.
    EXPECT_TRUE(C::hasNumericValue(U'五'));
    EXPECT_FALSE(C::hasNumericValue(U'本'));
    // firstScalar and lastScalar return a whole code point, not one half of a surrogate pair. An
    // empty string yields U+0000.
    EXPECT_EQ(C::firstScalar(u"\U0001F600x"_s), U'\U0001F600');
    EXPECT_EQ(C::lastScalar(u"x\U0001F600"_s), U'\U0001F600');
    EXPECT_EQ(C::firstScalar(QString()), U'\0');
}

TEST(Characters, CaseMappingAndComparison)
{
    // Lowercasing can grow the string: İ becomes i followed by U+0307. Likewise, uppercase ß
    // becomes SS, and folding turns the ligature ﬁ into "fi".
    EXPECT_EQ(C::lowercased(u"ÀB İ"_s), u"àb i\u0307"_s);
    EXPECT_EQ(C::uppercased(u"straße"_s), u"STRASSE"_s);
    EXPECT_EQ(C::caseFolded(u"Straße ﬁ"_s), u"strasse fi"_s);

    EXPECT_TRUE(C::equalsIgnoringCase(u"Straße"_s, u"STRASSE"_s));
    EXPECT_TRUE(C::equalsIgnoringCase(u"GitHub"_s, u"github"_s));
    // The comparison treats canonical equivalents as equal, so precomposed ガ matches カ+U+3099.
    // Width and kana differences still count, as the next two lines show.
    EXPECT_TRUE(C::equalsIgnoringCase(u"ガ"_s, u"カ\u3099"_s));
    EXPECT_FALSE(C::equalsIgnoringCase(u"ａ"_s, u"a"_s)); // no width folding
    EXPECT_FALSE(C::equalsIgnoringCase(u"かな"_s, u"カナ"_s));

    // Starting from -1 shows that the call really writes the match length.
    qsizetype length = -1;
    EXPECT_EQ(C::indexOfIgnoringCase(u"Hello GITHUB"_s, u"github"_s, 0, &length), 6);
    EXPECT_EQ(length, 6);
    // ß folds to "ss", which matches "SS" at index 4 of "STRASSE". The reported length, 2, is
    // measured in the searched text, not in the pattern.
    EXPECT_EQ(C::indexOfIgnoringCase(u"STRASSE"_s, u"ß"_s, 0, &length), 4);
    EXPECT_EQ(length, 2);
    // The third argument is the start index. Starting at 1 skips the first "abc", so the match is
    // the "ABC" at 3.
    EXPECT_EQ(C::indexOfIgnoringCase(u"abcABC"_s, u"abc"_s, 1), 3);
    // A match may not start inside one character's folding, so the "f" inside ﬁ is not found.
    EXPECT_EQ(C::indexOfIgnoringCase(u"ﬁx"_s, u"f"_s), -1); // not inside one character's folding
    // Indices count UTF-16 units, so the emoji takes two and 'A' sits at 2.
    EXPECT_EQ(C::indexOfIgnoringCase(u"😀A"_s, u"a"_s), 2);
    // An empty pattern matches at the start index.
    EXPECT_EQ(C::indexOfIgnoringCase(u"abc"_s, u""_s, 2), 2);
    EXPECT_TRUE(C::containsIgnoringCase(u"カ\u3099ラスのGITHUB"_s, u"ガラス"_s));
    EXPECT_TRUE(C::containsIgnoringCase(u"MacOS"_s, u"macos"_s));
    EXPECT_FALSE(C::containsIgnoringCase(u"Mac"_s, u"macos"_s));
}

// Width folding maps fullwidth ASCII to ASCII and U+3000 to a space. Halfwidth katakana become
// fullwidth, with a following halfwidth voicing mark composed in, so ｶﾞ becomes ガ. Fullwidth
// katakana and CJK punctuation are left unchanged.
TEST(Characters, WidthFolding)
{
    EXPECT_EQ(C::foldWidth(u"ＡＢＣ１２３　ｶﾞｷﾞ！"_s), u"ABC123 ガギ!"_s);
    EXPECT_EQ(C::foldWidth(u"カタカナ、。"_s), u"カタカナ、。"_s);
    EXPECT_EQ(C::foldWidth(u"①ﬁ"_s), u"①ﬁ"_s); // other compatibility forms stay
}

TEST(Normalization, Forms)
{
    EXPECT_EQ(Normalization::nfc(u"カ\u3099e\u0301"_s), u"ガé"_s);
    EXPECT_EQ(Normalization::nfd(u"ガ"_s), u"カ\u3099"_s);
    EXPECT_EQ(Normalization::nfkc(u"ＡＢＣｶﾞ①"_s), u"ABCガ1"_s);
    EXPECT_EQ(Normalization::nfkd(u"ｶﾞ"_s), u"カ\u3099"_s);
    // NFC maps a CJK compatibility ideograph to its unified twin.
    EXPECT_EQ(Normalization::nfc(u"\uF900"_s), u"\u8C48"_s);
    // Only canonical equivalence counts here. Fullwidth Ａ and A are related by a compatibility
    // mapping only, so they compare unequal.
    EXPECT_TRUE(Normalization::canonicallyEqual(u"ガ"_s, u"カ\u3099"_s));
    EXPECT_FALSE(Normalization::canonicallyEqual(u"Ａ"_s, u"A"_s));
}

} // namespace
