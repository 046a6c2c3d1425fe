/*
 * Checks the key that vocabulary comparisons fold text into, the control-character screen, and
 * item validation. validateItem trims the term and its aliases, normalises them, and drops aliases
 * whose key repeats an earlier one. It reports one message for each bad input, and each case in
 * the table expects a different rule's message.
 */
#include "vocabulary/VocabularyExchange.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::VocabularyExchange;

namespace {

TEST(VocabularyExchange, MatchingKeyFoldsCaseWidthAndKana)
{
    // Full-width Latin folds to the same key as lowercase ASCII.
    EXPECT_EQ(matchingKey(u"ＧＰＴ"_s), matchingKey(u"gpt"_s));
    // Half-width katakana and hiragana both fold to the key of full-width katakana.
    EXPECT_EQ(matchingKey(u"ｸﾛｰﾄﾞ"_s), matchingKey(u"クロード"_s));
    EXPECT_EQ(matchingKey(u"くろーど"_s), matchingKey(u"クロード"_s));
    // A decomposed voiced mark composes first, so カ plus U+3099 keys like が, yet the key keeps
    // voiced and plain kana apart.
    EXPECT_EQ(matchingKey(u"カ\u3099"_s), matchingKey(u"が"_s));
    EXPECT_NE(matchingKey(u"か"_s), matchingKey(u"が"_s));
    // Accents are not stripped.
    EXPECT_NE(matchingKey(u"é"_s), matchingKey(u"e"_s));
}

TEST(VocabularyExchange, ControlCharacters)
{
    // Tab, zero-width joiner, byte order mark, line and paragraph separators and NEL all count as
    // control characters.
    for (const QString& text : {u"a\tb"_s, u"a\u200Db"_s, u"\uFEFF"_s, u"a\u2028"_s, u"\u2029"_s, u"\u0085"_s})
        EXPECT_TRUE(hasControlCharacters(text)) << text.toStdString();
    // Ordinary and ideographic spaces and an emoji outside the BMP are not control characters.
    EXPECT_FALSE(hasControlCharacters(u"a b\u3000😀"_s));
    // CR, LF and CRLF pass as line breaks, while the vertical tab on the next line is refused.
    EXPECT_TRUE(rejectControlCharacters(u"a\r\nb\rc\n"_s).hasValue());
    EXPECT_EQ(rejectControlCharacters(u"a\u000Bb"_s).error().message, u"辞書に使用できない制御文字が含まれています。"_s);
}

TEST(VocabularyExchange, ValidatesItems)
{
    // Trace: " くろーど " is trimmed and kept first. クロード and ｸﾛｰﾄﾞ fold to its key and are dropped.
    // カ゛ composes to ガ and stays. The term loses its ASCII and ideographic spaces.
    const auto clean = validateItem({u" くろーど "_s, u"クロード"_s, u"ｸﾛｰﾄﾞ"_s, u"カ\u3099"_s}, u" Claude\u3000"_s);
    ASSERT_TRUE(clean.hasValue());
    EXPECT_EQ(*clean, (Item{{u"くろーど"_s, u"ガ"_s}, u"Claude"_s}));

    struct Case {
        QStringList aliases;
        QString term;
        QString message;
    };
    const QString emptyReading = u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_s;
    const Case cases[] = {
        {{u"a\u200B"_s}, u"T"_s, u"単語・読み・辞書名に制御文字や改行は使えません。"_s},
        {{}, u"T\n"_s, u"単語・読み・辞書名に制御文字や改行は使えません。"_s},
        {{u" "_s}, u"T"_s, emptyReading},
        {{u"a=b"_s}, u"T"_s, emptyReading},
        {{u"a|b"_s}, u"T"_s, emptyReading},
        {{u"あ"_s.repeated(101)}, u"T"_s, u"単語とそれぞれの読みは100文字以内で入力してください。"_s},
        {{}, u"あ"_s.repeated(101), u"単語とそれぞれの読みは100文字以内で入力してください。"_s},
        {{u"a"_s}, u" "_s, u"正しい表記を入力してください。"_s},
        {{u"a"_s}, u"a|b"_s, u"単語に「=」「|」や改行は使えません。読みを複数指定する場合は「|」で区切ってください。"_s},
        {{}, u"#x"_s, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_s},
    };
    for (const Case& c : cases) {
        const auto item = validateItem(c.aliases, c.term);
        ASSERT_FALSE(item.hasValue()) << c.term.toStdString();
        EXPECT_EQ(item.error().message, c.message) << c.term.toStdString();
    }
}

} // namespace
