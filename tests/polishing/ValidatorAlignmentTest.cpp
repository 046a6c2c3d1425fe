#include "polishing/ValidatorAlignment.h"
#include "polishing/ValidatorText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ValidatorAlignment;
using parlo::ValidatorText::comparableCharacters;

namespace {

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

bool endMissing(const char16_t* transcript, const char16_t* candidate)
{
    return sentenceEndMissing(comparableCharacters(q(transcript)), comparableCharacters(q(candidate)));
}

TEST(SentenceEnd, KeepsOrLosesTheTail)
{
    EXPECT_FALSE(endMissing(u"明日の会議に参加します", u"明日の会議に"));
    EXPECT_TRUE(endMissing(u"明日の会議に参加します", u"明日"));
    // Fewer than four characters that are not hiragana never fail.
    EXPECT_FALSE(endMissing(u"あした会議する", u""));
    // A katakana word written in Latin letters is allowed.
    EXPECT_FALSE(endMissing(u"新しいコードを書く", u"新しいcodeを書く"));
    EXPECT_TRUE(endMissing(u"コードを書いて送信する", u"codeを"));
    // Without Latin letters at the candidate's end the allowance does not apply.
    EXPECT_TRUE(endMissing(u"新しいコードを書く", u"新しい"));
}

TEST(SentenceEnd, TailMostlyMissing)
{
    const QStringList tail{u"明"_s, u"日"_s, u"会"_s, u"議"_s, u"参"_s, u"加"_s};
    EXPECT_FALSE(tailMostlyMissing({}, tail));
    EXPECT_FALSE(tailMostlyMissing(tail, tail));
    EXPECT_FALSE(tailMostlyMissing(tail, tail.mid(0, 4))); // 2 × 4 ≥ 6
    EXPECT_TRUE(tailMostlyMissing(tail, tail.mid(0, 2))); // 2 × 2 < 6
    // Only the last 2 × |tail| characters of the other side count.
    EXPECT_TRUE(tailMostlyMissing(tail, tail + QStringList(12, u"x"_s)));
}

TEST(Prefixes, DroppedPrefixIsCaught)
{
    struct Case {
        const char16_t* transcript;
        const char16_t* candidate;
        bool dropped;
    };
    const Case cases[] = {
        {u"ご確認ください", u"確認ください", true},
        {u"ご確認ください", u"御確認ください", false},
        {u"お名前を", u"名前を", true},
        {u"約3時間", u"3時間", true},
        {u"約３時間", u"3時間", true}, // full-width digits fold first
        {u"再起動する", u"起動する", true},
        {u"契約書", u"契約", false}, // 約 follows the kanji 契
        {u"予約日の約束", u"予約日の約束", false},
        {u"ご確認と確認", u"確認とご確認", false}, // same counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(prefixDropped(q(c.transcript), q(c.candidate)), c.dropped) << q(c.transcript).toStdString();
}

TEST(DeletedContent, FindsRunsDeletedWithoutReplacement)
{
    struct Case {
        const char16_t* transcript;
        const char16_t* candidate;
        const char16_t* deleted; // nullptr: none
    };
    const Case cases[] = {
        {u"明日は資料と会議室を確認します", u"明日は会議室を確認します。", u"資料と"},
        {u"明日はね会議です", u"明日は会議です", nullptr}, // hiragana only
        {u"えーと明日", u"明日", nullptr},
        {u"um 明日です", u"明日です", nullptr}, // an English filler
        {u"とうきょうに行く", u"東京に行く", nullptr}, // replaced, not deleted
        {u"会議会議は", u"会議は", nullptr}, // a stutter
        {u"必ず資料を送ります", u"資料を必ず送ります", nullptr}, // moved a little
        {u"資料を必ず送ります", u"必ず資料を送ります", u"必ず"}, // the window only reaches k + 2 ahead
        {u"3時じゃなくて4時", u"4時", nullptr}, // self-corrections are never judged
        {u"資料いや書類を送る", u"書類を送る", nullptr},
        {u"資料を送る", u"資料を送る。", nullptr}, // equal bare characters
        {u"", u"何か", nullptr},
        {u"資料とPDFを送る", u"資料を送る", u"とPDF"},
    };
    for (const Case& c : cases) {
        const auto deleted = deletedContent(q(c.transcript), q(c.candidate));
        if (c.deleted)
            EXPECT_EQ(deleted, q(c.deleted)) << q(c.transcript).toStdString();
        else
            EXPECT_EQ(deleted, std::nullopt) << q(c.transcript).toStdString() << " → " << deleted->toStdString();
    }
}

TEST(BareCharacters, DropWhiteSpaceAndValidationPunctuation)
{
    EXPECT_EQ(bareCharacters(u"Ａ、B。 C\n「D」—ー"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"ー"_s}));
}

} // namespace
