/*
 * Checks three TextCleanup steps: removing fillers that open a sentence, resolving spoken
 * self-corrections of numbers, and adding an end mark to a short polite Japanese sentence. The
 * first two run through the table fixture, which takes the function under test as a template
 * argument and whose check() evaluates each TextCase row. punctuateShortSentence is driven
 * directly because it returns std::optional, where nullopt means the sentence is left as it is.
 */
#include "correction/TextCleanup.h"

#include "support/TextCase.h"

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::TextCleanup;
using parlo::test::TextCase;

namespace {

using Fillers = test::TextTable<removeFillers>;
TEST_P(Fillers, RemovesSentenceOpeningFillers)
{
    check();
}

// A filler goes only at the start of a sentence or line and only when a comma follows it; several
// in a row are all removed, English fillers match in any case, and the result is trimmed.
INSTANTIATE_TEST_SUITE_P(Table, Fillers,
    testing::Values(TextCase{u"えーと、明日行きます", u"明日行きます"},
                    TextCase{u"はい。あのー、それで", u"はい。それで"},
                    TextCase{u"um, okay", u"okay"},
                    TextCase{u"Um, UH, okay", u"okay"},
                    TextCase{u"えーと明日", u"えーと明日"},
                    TextCase{u"明日えーと、行きます", u"明日えーと、行きます"},
                    TextCase{u"行きます。\nえっと、そのー、はい", u"行きます。\nはい"},
                    TextCase{u"  本文です \n", u"本文です"}));

using SelfCorrections = test::TextTable<applySpokenSelfCorrections>;
TEST_P(SelfCorrections, KeepsTheCorrectedNumber)
{
    check();
}

// The earlier number is dropped only when both carry the same counter, so 時 against 分 stays; a
// prefix such as 午前 goes with its number, chains keep the last number, digit separators are kept,
// and words without numbers are untouched.
INSTANTIATE_TEST_SUITE_P(Table, SelfCorrections,
    testing::Values(TextCase{u"3時じゃなくて4時", u"4時"},
                    TextCase{u"3時じゃなくて4時に", u"4時に"},
                    TextCase{u"午後3時、いや4時", u"午後4時"},
                    TextCase{u"午前10時じゃなくて午後2時", u"午後2時"},
                    TextCase{u"500円訂正600円", u"600円"},
                    TextCase{u"1,000円じゃなくて1,200円", u"1,200円"},
                    TextCase{u"3時 訂正 4時", u"4時"},
                    TextCase{u"3時じゃなくて4分", u"3時じゃなくて4分"},
                    TextCase{u"3時じゃなくて4時じゃなくて5時", u"5時"},
                    TextCase{u"明日じゃなくて明後日", u"明日じゃなくて明後日"},
                    TextCase{u"1個ではなく2個と、5人いや6人", u"2個と、6人"}));

class ShortSentence : public testing::TestWithParam<TextCase> {};

TEST_P(ShortSentence, AddsTheEndMarkOnlyToPlainPoliteSentences)
{
    // The second argument must be true and the last two empty for the rule to apply, as the
    // following test shows.
    const auto result = punctuateShortSentence(test::text(GetParam().input), true, {}, {});
    if (GetParam().expected)
        EXPECT_EQ(result, test::text(GetParam().expected));
    else
        EXPECT_EQ(result, std::nullopt);
}

// A sentence already ending in a mark comes back unchanged rather than as nullopt; longer polite
// phrases, numbers, leading fillers or interjections, and a noun run straight into a verb give
// nullopt.
INSTANTIATE_TEST_SUITE_P(Table, ShortSentence,
    testing::Values(TextCase{u"わかりました", u"わかりました。"},
                    TextCase{u"ありがとうございます！", u"ありがとうございます！"},
                    TextCase{u"こんにちは", u"こんにちは。"},
                    TextCase{u"はい", u"はい。"},
                    TextCase{u" 会議します \n", u"会議します。"},
                    TextCase{u"よろしくお願いします", u"よろしくお願いします。"},
                    TextCase{u"本日はよろしくお願いいたします", nullptr},
                    TextCase{u"3時です", nullptr},
                    TextCase{u"そうですね", nullptr},
                    TextCase{u"ですが行きます", nullptr},
                    TextCase{u"えーと行きます", nullptr},
                    TextCase{u"はい行きます", nullptr},
                    TextCase{u"確認お願いします", nullptr},
                    TextCase{u"資料送付します", nullptr},
                    TextCase{u"東京駅です", u"東京駅です。"},
                    TextCase{u"会議室行きます", nullptr},
                    TextCase{u"。", nullptr},
                    TextCase{u"", nullptr}));

TEST(ShortSentence, AppliesOnlyToTheCleanStyleWithoutExtraContext)
{
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_s, false, {}, {}), std::nullopt);
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_s, true, u"丁寧に"_s, {}), std::nullopt);
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_s, true, {}, {u"会議"_s}), std::nullopt);
    // A third argument of only whitespace counts as empty.
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_s, true, u" \n"_s, {}), u"わかりました。"_s);
}

TEST(ShortSentence, WordListsHaveTheirStatedSizes)
{
    // Pins the sizes of the word lists the short-sentence rule draws on.
    EXPECT_EQ(shortSentenceFillers().size(), 11u);
    EXPECT_EQ(leadingInterjections().size(), 14u);
    EXPECT_EQ(greetingReplies().size(), 7u);
    EXPECT_EQ(particlesAfterWord().size(), 13u);
    EXPECT_EQ(verbFormingStarts().size(), 5u);
    EXPECT_EQ(shortSentenceEndMarks().size(), 6u);
}

} // namespace
