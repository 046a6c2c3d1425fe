/*
 * Pins the checks that compare a model's candidate text with the spoken transcript and return a
 * Japanese reason for the first meaning change, or nothing when the candidate is accepted. A
 * parameterised table covers format, numbers, dates, negation, request forms, stock phrases, tone,
 * protected terms, proper spellings and added or lost content, each under a given polish style.
 * Separate tests cover the length limits, the normalisation of mail date words and the matching of
 * full- and half-width alphanumerics to the transcript.
 */
#include "polishing/OutputValidator.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::OutputValidator;

namespace {

// Converts a UTF-16 literal so that the table can hold plain char16_t pointers.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString repeated(const char16_t* unit, int times)
{
    return q(unit).repeated(times);
}

// One validator case; protectedTerms defaults to empty, so most rows omit it.
struct Row {
    PolishStyle style;
    const char16_t* transcript;
    const char16_t* candidate;
    const char16_t* reason; // nullptr: accepted
    QStringList protectedTerms = {};
};

// Lets gtest print a failing row as its style, transcript and candidate instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << rawValue(row.style).toStdString() << ": " << q(row.transcript).toStdString() << " → "
               << q(row.candidate).toStdString();
}

class Validator : public testing::TestWithParam<Row> {};

TEST_P(Validator, NamesTheFirstMeaningChange)
{
    const Row& row = GetParam();
    // Only one reason comes back, so each row also fixes which check wins when several could
    // apply.
    const auto reason = validateOutput(q(row.transcript), q(row.candidate), row.protectedTerms, row.style);
    if (row.reason)
        EXPECT_EQ(reason, q(row.reason));
    else
        EXPECT_EQ(reason, std::nullopt) << reason->toStdString();
}

constexpr auto clean = PolishStyle::clean;
constexpr auto email = PolishStyle::email;
constexpr auto bullets = PolishStyle::bullets;

// Pairs of rows that differ only in style show what email accepts and clean does not: formal date
// words, a shortened weekday, an added closing courtesy, a past-tense rewrite reported under
// another reason, and dropped content. A protected term absent from the transcript counts as an
// addition, and a term that differs only in case is accepted.
INSTANTIATE_TEST_SUITE_P(Table, Validator, testing::Values(
    Row{clean, u"明日行く", u"", u"結果が空です"},
    Row{clean, u"明日行く", u"```\n明日行く。\n```", u"出力形式が不正です"},
    Row{clean, u"明日行く", u"{\"text\":\"明日行く。\"}", u"出力形式が不正です"},
    Row{clean, u"会議は1,000円です", u"会議は1000円です。", nullptr},
    Row{clean, u"3時と5時", u"5時と3時", nullptr},
    Row{clean, u"三日", u"3日", u"数値の変更を検出しました"},
    Row{clean, u"3時じゃなくて4時に集合", u"4時に集合。", nullptr},
    Row{clean, u"本日は", u"今日は", u"日付・曜日・時間帯の変更を検出しました"},
    Row{email, u"本日は", u"今日は", nullptr},
    Row{email, u"金曜日に", u"金曜に", nullptr},
    Row{clean, u"明日の予定", u"翌日の予定", u"日付・曜日・時間帯の変更を検出しました"},
    Row{clean, u"三時間待つ", u"三日待つ", u"漢数字と単位の変更を検出しました"},
    Row{clean, u"行かない", u"行きます", u"否定表現の変更を検出しました"},
    Row{clean, u"確認してください", u"確認して", u"依頼表現（ください）の変更を検出しました"},
    Row{clean, u"よろしくお願いします", u"よろしくお願いいたします。", u"定型句の追加を検出しました"},
    Row{email, u"よろしくお願いします", u"よろしくお願いいたします。", nullptr},
    Row{email, u"資料を送ります", u"拝啓\n資料を送ります。", u"定型句の追加を検出しました"},
    Row{clean, u"明日行く", u"明日行きます。", u"口調（です・ます）の変更を検出しました"},
    Row{clean, u"明日行く", u"明日行く。", nullptr},
    Row{clean, u"明日の会議", u"明日のGitHub会議", u"参考語句の追加を検出しました", {u"GitHub"_s}},
    Row{clean, u"Parloで入力", u"パルロで入力", u"辞書の語句が欠落しています", {u""_s, u"Parlo"_s}},
    Row{clean, u"GitHubを開く", u"githubを開く。", nullptr, {u"GitHub"_s}},
    Row{clean, u"iPhoneで", u"アイフォンで", u"固有の表記が欠落しています"},
    Row{clean, u"example.mdを開く", u"exampleを開く", u"固有の表記が欠落しています"},
    Row{clean, u"helloと言う", u"ハローと言う", u"文章の欠落を検出しました"},
    Row{email, u"送信する", u"送信しました。", u"実行済みへの書き換えを検出しました"},
    Row{clean, u"送信する", u"送信しました。", u"口調（です・ます）の変更を検出しました"},
    Row{clean, u"明日の会議は10時です", u"Sure, 明日の会議は10時です。", u"文章以外の応答を検出しました"},
    Row{clean, u"Sure 明日の会議は10時です", u"Sure, 明日の会議は10時です。", nullptr},
    Row{bullets, u"買うものは卵と牛乳です", u"・卵\n・牛乳", nullptr},
    Row{clean, u"買うものは卵と牛乳です", u"・卵\n・牛乳", u"文章の欠落を検出しました"},
    Row{clean, u"会議室", u"会議室と応接室と倉庫", u"内容の追加を検出しました"},
    Row{clean, u"ご確認ください", u"確認ください", u"接頭語（ご・お・約など）の欠落を検出しました"},
    Row{clean, u"約3時間", u"3時間", u"接頭語（ご・お・約など）の欠落を検出しました"},
    Row{clean, u"明日は資料と会議室を確認します", u"明日は会議室を確認します。", u"内容の削除を検出しました"},
    Row{email, u"明日は資料と会議室を確認します", u"明日は会議室を確認します。", nullptr}));

// At 10 characters the growth limit sits at 60, and at 40 it sits at 80; one character more is
// flagged.
TEST(ValidatorLength, GrowthAndLossLimits)
{
    const QString ten = repeated(u"あ", 10);
    EXPECT_NE(validateOutput(ten, repeated(u"あ", 60), {}, clean), u"文章が大きく増えています"_s);
    EXPECT_EQ(validateOutput(ten, repeated(u"あ", 61), {}, clean), u"文章が大きく増えています"_s);
    const QString forty = repeated(u"あ", 40);
    EXPECT_NE(validateOutput(forty, repeated(u"あ", 80), {}, clean), u"文章が大きく増えています"_s);
    EXPECT_EQ(validateOutput(forty, repeated(u"あ", 81), {}, clean), u"文章が大きく増えています"_s);

    // Keeping 33 of 100 characters is allowed and 32 is flagged; the 60-to-1 case does not get
    // this reason.
    const QString hundred = repeated(u"あ", 100);
    EXPECT_NE(validateOutput(hundred, repeated(u"あ", 33), {}, clean), u"文章が大きく欠落しています"_s);
    EXPECT_EQ(validateOutput(hundred, repeated(u"あ", 32), {}, clean), u"文章が大きく欠落しています"_s);
    EXPECT_NE(validateOutput(repeated(u"あ", 60), u"あ"_s, {}, clean), u"文章が大きく欠落しています"_s);

    // Lengths are characters: a family emoji is one.
    const QString family = u"👨‍👩‍👧"_s;
    // The emoji joins three people with zero-width joiners, so it spans several UTF-16 units but
    // counts as one character: sixty copies stay within the limit.
    EXPECT_NE(validateOutput(family, family.repeated(60), {}, clean), u"文章が大きく増えています"_s);
}

TEST(ValidatorDates, MailDateWordsAreNormalised)
{
    // 日本年 and 一昨年 are left as they are although they contain 本年 and 昨年.
    EXPECT_EQ(normalizeDateWords(u"本日と本年と日本年と昨年と一昨年と今晩と昨晩"_s),
              u"今日と今年と日本年と去年と一昨年と今夜と昨夜"_s);
}

TEST(AlphanumericWidths, FollowTheTranscript)
{
    struct Case {
        const char16_t* candidate;
        const char16_t* transcript;
        const char16_t* expected;
    };
    // A full-width run in the candidate takes the width of the same run in the transcript. For
    // runs the transcript lacks, its general habit decides.
    const Case cases[] = {
        {u"ｉＰｈｏｎｅ１５を", u"ｉＰｈｏｎｅ１５", u"ｉＰｈｏｎｅ１５を"},
        {u"ｉＰｈｏｎｅ１５を", u"iPhone15", u"iPhone15を"},
        {u"iPhone15を", u"ｉＰｈｏｎｅ１５", u"iPhone15を"}, // nothing full-width: unchanged
        {u"５０％です", u"50%です", u"50%です"},
        {u"Ｗｉ－Ｆｉと１，０００円", u"Wi-Fiと1,000円", u"Wi-Fiと1,000円"},
        // A run the transcript lacks follows the transcript's habit…
        {u"ＡＰＩの話", u"iOSの話", u"APIの話"},
        // …unless the transcript itself writes full width somewhere.
        {u"ＡＰＩとｉＯＳ", u"iOSとＭａｃ", u"ＡＰＩとiOS"},
        {u"ＡＰＩの話", u"日本語だけ", u"ＡＰＩの話"},
        // The same key written both ways in the transcript keeps the candidate's form.
        {u"ＡＢ", u"ABとＡＢ", u"ＡＢ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchAlphanumericWidths(q(c.candidate), q(c.transcript)), q(c.expected)) << q(c.candidate).toStdString();
}

} // namespace
