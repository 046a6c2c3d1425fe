#include "vocabulary/VocabularyExchange.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::VocabularyExchange;

namespace {

TEST(VocabularyExchange, MatchingKeyFoldsCaseWidthAndKana)
{
    EXPECT_EQ(matchingKey(u"ＧＰＴ"_qs), matchingKey(u"gpt"_qs));
    EXPECT_EQ(matchingKey(u"ｸﾛｰﾄﾞ"_qs), matchingKey(u"クロード"_qs));
    EXPECT_EQ(matchingKey(u"くろーど"_qs), matchingKey(u"クロード"_qs));
    EXPECT_EQ(matchingKey(u"カ\u3099"_qs), matchingKey(u"が"_qs));
    EXPECT_NE(matchingKey(u"か"_qs), matchingKey(u"が"_qs));
    EXPECT_NE(matchingKey(u"é"_qs), matchingKey(u"e"_qs));
}

TEST(VocabularyExchange, ControlCharacters)
{
    for (const QString& text : {u"a\tb"_qs, u"a\u200Db"_qs, u"\uFEFF"_qs, u"a\u2028"_qs, u"\u2029"_qs, u"\u0085"_qs})
        EXPECT_TRUE(hasControlCharacters(text)) << text.toStdString();
    EXPECT_FALSE(hasControlCharacters(u"a b\u3000😀"_qs));
    EXPECT_TRUE(rejectControlCharacters(u"a\r\nb\rc\n"_qs).hasValue());
    EXPECT_EQ(rejectControlCharacters(u"a\u000Bb"_qs).error().message, u"辞書に使用できない制御文字が含まれています。"_qs);
}

TEST(VocabularyExchange, ValidatesItems)
{
    const auto clean = validateItem({u" くろーど "_qs, u"クロード"_qs, u"ｸﾛｰﾄﾞ"_qs, u"カ\u3099"_qs}, u" Claude\u3000"_qs);
    ASSERT_TRUE(clean.hasValue());
    EXPECT_EQ(*clean, (Item{{u"くろーど"_qs, u"ガ"_qs}, u"Claude"_qs}));

    struct Case {
        QStringList aliases;
        QString term;
        QString message;
    };
    const QString emptyReading = u"読みを空にしたり、読みの中に「=」「|」を含めたりすることはできません。"_qs;
    const Case cases[] = {
        {{u"a\u200B"_qs}, u"T"_qs, u"単語・読み・辞書名に制御文字や改行は使えません。"_qs},
        {{}, u"T\n"_qs, u"単語・読み・辞書名に制御文字や改行は使えません。"_qs},
        {{u" "_qs}, u"T"_qs, emptyReading},
        {{u"a=b"_qs}, u"T"_qs, emptyReading},
        {{u"a|b"_qs}, u"T"_qs, emptyReading},
        {{u"あ"_qs.repeated(101)}, u"T"_qs, u"単語とそれぞれの読みは100文字以内で入力してください。"_qs},
        {{}, u"あ"_qs.repeated(101), u"単語とそれぞれの読みは100文字以内で入力してください。"_qs},
        {{u"a"_qs}, u" "_qs, u"正しい表記を入力してください。"_qs},
        {{u"a"_qs}, u"a|b"_qs, u"単語に「=」「|」や改行は使えません。読みを複数指定する場合は「|」で区切ってください。"_qs},
        {{}, u"#x"_qs, u"先頭の「#」はコメントになるため、単語の登録には使えません。"_qs},
    };
    for (const Case& c : cases) {
        const auto item = validateItem(c.aliases, c.term);
        ASSERT_FALSE(item.hasValue()) << c.term.toStdString();
        EXPECT_EQ(item.error().message, c.message) << c.term.toStdString();
    }
}

} // namespace
