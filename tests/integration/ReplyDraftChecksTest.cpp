/*
 * Tests the checks made on a drafted reply: removing mail header lines, pulling out number tokens,
 * the issues replyDraftIssue reports, and the EmailTone raw values and instruction texts.
 */
#include "integration/EmailTone.h"
#include "integration/ReplyDraftChecks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Keyed lines for subject, recipient, date and Cc are removed, whatever the case of the key and
// the spaces around it, and whether the colon is half- or full-width. Other keyed lines such as
// "Note:" stay, and blank lines at both ends go.
TEST(MailHeaderLines, HeaderLinesAndExtraBlankLinesGo)
{
    const QString drafted = u"\n\nSubject: Re: 会議\r\n件名：会議\n TO : 山田様\n日付: 3日\nNote: 大事\nCc:\n\n\n\n本文です。\n  \n\n結びです。\nsubject line without colon\n\n"_s;
    EXPECT_EQ(stripMailHeaderLines(drafted), u"Note: 大事\n\n本文です。\n  \n\n結びです。\nsubject line without colon"_s);
    EXPECT_EQ(stripMailHeaderLines(u"15:00に伺います"_s), u"15:00に伺います"_s); // not a header key
}

// Full-width digits and colons come back half-width. Commas and decimal points stay inside a
// token, and kanji numerals are not tokens.
TEST(MailNumbers, TokensAreReadHalfWidth)
{
    EXPECT_EQ(numberTokens(u"３日の１５：００、1,000円、2.5時間、三日"_s),
              (QStringList{u"3"_s, u"15:00"_s, u"1,000"_s, u"2.5"_s}));
}

// A body of only spaces, newlines and ideographic spaces counts as empty. A preface is caught even
// after a leading newline.
TEST(ReplyDraft, Issues)
{
    const QStringList references{u"15:00でお願いします"_s, u"来週３日はいかがですか"_s, u"打ち合わせ"_s};
    EXPECT_EQ(replyDraftIssue(u" \n\u3000"_s, references), u"返信文が空でした"_s);
    EXPECT_EQ(replyDraftIssue(u"Sure, 承知しました"_s, references), u"AIの前置きを検出しました"_s);
    EXPECT_EQ(replyDraftIssue(u"\n以下が返信です"_s, references), u"AIの前置きを検出しました"_s);
    EXPECT_EQ(replyDraftIssue(u"sure, 3日の15:00で伺います"_s, references), std::nullopt);
    EXPECT_EQ(replyDraftIssue(u"1日と2日と4日と5日"_s, references),
              u"相手のメールにも指示にもない数字（1・2・4）を検出しました"_s);
    // Equal texts only: a thousands comma makes a different figure.
    EXPECT_EQ(replyDraftIssue(u"1,000円"_s, {u"1000円"_s}), u"相手のメールにも指示にもない数字（1,000）を検出しました"_s);
    // A repeated unknown figure is listed once for each time it occurs.
    EXPECT_EQ(replyDraftIssue(u"5と5"_s, {}), u"相手のメールにも指示にもない数字（5・5）を検出しました"_s);
}

// Raw values round-trip for every tone and are case-sensitive.
TEST(EmailTones, RawValuesAndInstructions)
{
    for (EmailTone tone : allEmailTones)
        EXPECT_EQ(emailToneFromRawValue(rawValue(tone)), tone);
    EXPECT_EQ(emailToneFromRawValue(u"Polite"_s), std::nullopt);
    EXPECT_EQ(instruction(EmailTone::friendly), u"です・ます調は保ちつつ、硬すぎない親しみやすい言い方にしてください。"_s);
    EXPECT_TRUE(instruction(EmailTone::polite).contains(QChar(0x301C))); // wave dash 〜
}

} // namespace
