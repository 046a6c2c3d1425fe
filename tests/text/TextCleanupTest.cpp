/*
 * Table-driven tests for three text cleanup helpers: removing sentence-opening fillers, keeping
 * only the corrected value after a spoken self-correction, and adding an end mark to short plain
 * sentences. Each parameterized suite passes a row's input through one function and compares the
 * result with the row's expected string. Only the short-sentence suite uses a null expected value,
 * which stands for the function giving no result. Two plain tests pin the context that allows an
 * end mark and the sizes of the word lists behind it.
 */
#include "text/TextCleanup.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::TextCleanup;

namespace {

// One table row; both members point at string literals, so copying a row copies only two pointers.
struct Case {
    const char16_t* input;
    const char16_t* expected; // nullptr: no result
};

// Lets gtest name a failing row by its input alone.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << QString::fromUtf16(c.input).toStdString();
}

class Fillers : public testing::TestWithParam<Case> {};

TEST_P(Fillers, RemovesSentenceOpeningFillers)
{
    EXPECT_EQ(removeFillers(QString::fromUtf16(GetParam().input)),
              QString::fromUtf16(GetParam().expected));
}

// A filler goes only at a sentence start and only with its comma. "えーと明日" has no comma and
// "明日えーと、" is not at a start, so both stay. English fillers match in any case, a run of fillers
// goes as one, a line after "\n" counts as a sentence start, and the last row shows surrounding
// whitespace being trimmed.
INSTANTIATE_TEST_SUITE_P(Table, Fillers,
    testing::Values(Case{u"えーと、明日行きます", u"明日行きます"},
                    Case{u"はい。あのー、それで", u"はい。それで"},
                    Case{u"um, okay", u"okay"},
                    Case{u"Um, UH, okay", u"okay"},
                    Case{u"えーと明日", u"えーと明日"},
                    Case{u"明日えーと、行きます", u"明日えーと、行きます"},
                    Case{u"行きます。\nえっと、そのー、はい", u"行きます。\nはい"},
                    Case{u"  本文です \n", u"本文です"}));

class SelfCorrections : public testing::TestWithParam<Case> {};

TEST_P(SelfCorrections, KeepsTheCorrectedNumber)
{
    EXPECT_EQ(applySpokenSelfCorrections(QString::fromUtf16(GetParam().input)),
              QString::fromUtf16(GetParam().expected));
}

// The earlier value is dropped only when both sides carry the same unit: "3時" against "4分" stays,
// and so do words without numbers. Chains keep only the last value, a prefix before the first
// value ("午後3時、いや4時") survives, numbers with thousands separators count as one value, and several
// corrections in one text are each applied.
INSTANTIATE_TEST_SUITE_P(Table, SelfCorrections,
    testing::Values(Case{u"3時じゃなくて4時", u"4時"},
                    Case{u"3時じゃなくて4時に", u"4時に"},
                    Case{u"午後3時、いや4時", u"午後4時"},
                    Case{u"午前10時じゃなくて午後2時", u"午後2時"},
                    Case{u"500円訂正600円", u"600円"},
                    Case{u"1,000円じゃなくて1,200円", u"1,200円"},
                    Case{u"3時 訂正 4時", u"4時"},
                    Case{u"3時じゃなくて4分", u"3時じゃなくて4分"},
                    Case{u"3時じゃなくて4時じゃなくて5時", u"5時"},
                    Case{u"明日じゃなくて明後日", u"明日じゃなくて明後日"},
                    Case{u"1個ではなく2個と、5人いや6人", u"2個と、6人"}));

class ShortSentence : public testing::TestWithParam<Case> {};

TEST_P(ShortSentence, AddsTheEndMarkOnlyToPlainPoliteSentences)
{
    // The style flag set and both extra arguments empty is the only combination the plain test
    // below lets produce a result.
    const auto result = punctuateShortSentence(QString::fromUtf16(GetParam().input), true, {}, {});
    // A null expected value means the row must give std::nullopt rather than a string.
    if (GetParam().expected)
        EXPECT_EQ(result, QString::fromUtf16(GetParam().expected));
    else
        EXPECT_EQ(result, std::nullopt);
}

// Short plain sentences and greetings gain "。", and text already ending in a mark comes back
// unchanged. Rows that open with a filler, an interjection or "です", that contain a number, or that
// put a noun directly before a verb give nullopt, as do the empty string and a lone mark.
INSTANTIATE_TEST_SUITE_P(Table, ShortSentence,
    testing::Values(Case{u"わかりました", u"わかりました。"},
                    Case{u"ありがとうございます！", u"ありがとうございます！"},
                    Case{u"こんにちは", u"こんにちは。"},
                    Case{u"はい", u"はい。"},
                    Case{u" 会議します \n", u"会議します。"},
                    Case{u"よろしくお願いします", u"よろしくお願いします。"},
                    Case{u"本日はよろしくお願いいたします", nullptr},
                    Case{u"3時です", nullptr},
                    Case{u"そうですね", nullptr},
                    Case{u"ですが行きます", nullptr},
                    Case{u"えーと行きます", nullptr},
                    Case{u"はい行きます", nullptr},
                    Case{u"確認お願いします", nullptr},
                    Case{u"資料送付します", nullptr},
                    Case{u"東京駅です", u"東京駅です。"},
                    Case{u"会議室行きます", nullptr},
                    Case{u"。", nullptr},
                    Case{u"", nullptr}));

// Turning the style flag off, giving a non-blank instruction or giving any word list each suppress
// the end mark; an instruction of only whitespace counts as none.
TEST(ShortSentence, AppliesOnlyToTheCleanStyleWithoutExtraContext)
{
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_qs, false, {}, {}), std::nullopt);
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_qs, true, u"丁寧に"_qs, {}), std::nullopt);
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_qs, true, {}, {u"会議"_qs}), std::nullopt);
    EXPECT_EQ(punctuateShortSentence(u"わかりました"_qs, true, u" \n"_qs, {}), u"わかりました。"_qs);
}

// Pinning the counts makes adding or dropping a word from any list fail here.
TEST(ShortSentence, WordListsHaveTheirStatedSizes)
{
    EXPECT_EQ(shortSentenceFillers().size(), 11u);
    EXPECT_EQ(leadingInterjections().size(), 14u);
    EXPECT_EQ(greetingReplies().size(), 7u);
    EXPECT_EQ(particlesAfterWord().size(), 13u);
    EXPECT_EQ(verbFormingStarts().size(), 5u);
    EXPECT_EQ(shortSentenceEndMarks().size(), 6u);
}

} // namespace
