/*
 * Tests MailComposer and MailReader over a FakeMailScriptRunner. Scripts are fixed text from
 * MailScripts, and every user value travels as a handler parameter. Runner errors are turned into
 * reason strings, calls run one at a time under a timeout, and the selected message is parsed from
 * a six-item list. reader wraps composer, and both use the one runner. An answer queued with
 * runner->answer(handler, …) is used by whichever of them next calls that handler.
 */
#include "core/Clock.h"
#include "integration/MailComposer.h"
#include "integration/MailReader.h"
#include "integration/MailScripts.h"
#include "platform/fakes/FakeMailScriptRunner.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::MailScriptError;
using platform::MailScriptValue;

namespace {

// Shorthand for a text-shaped script answer.
MailScriptValue text(const QString& value)
{
    return MailScriptValue{value};
}

// Shorthand for a list-shaped script answer, as selectedmail returns.
MailScriptValue list(QList<MailScriptValue> items)
{
    return MailScriptValue{std::move(items)};
}

class MailTest : public testing::Test {
protected:
    std::shared_ptr<platform::FakeMailScriptRunner> runner = std::make_shared<platform::FakeMailScriptRunner>();
    MailComposer composer{runner};
    MailReader reader{composer};
};

// The newline counts pin each script's text, so any edit to a script shows up here.
TEST_F(MailTest, ScriptsAreFixedAndDataGoesAsParameters)
{
    EXPECT_EQ(MailScripts::composeMail().count(u'\n'), 6);
    EXPECT_EQ(MailScripts::selectedMail().count(u'\n'), 20);
    EXPECT_EQ(MailScripts::openReply().count(u'\n'), 26);
    EXPECT_TRUE(MailScripts::openReply().contains(u"        set r to reply m with opening window\n"_s));

    // A subject that closes a quote and concatenates a command must reach the runner unchanged as
    // a parameter. The script source stays exactly composeMail(). compose returns nullopt on
    // success.
    const QString subject = u"\" & (do shell script \"rm -rf ~\") & \""_s;
    EXPECT_EQ(test::run(composer.compose(subject, u"本文"_s, QString())), std::nullopt);
    const auto calls = runner->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].source, MailScripts::composeMail());
    EXPECT_EQ(calls[0].handler, u"composemail"_s);
    EXPECT_EQ(calls[0].parameters, (QStringList{subject, u"本文"_s, QString()}));
}

// When the first error field is true, a fixed message is used. Otherwise the runner's message is
// used, or "エラー" plus the number, with a missing number read as 0.
TEST_F(MailTest, FailureReasons)
{
    struct Case {
        MailScriptError error;
        const char16_t* reason;
    };
    for (const Case& c : std::vector<Case>{
             {{true, std::nullopt, std::nullopt}, u"スクリプトを用意できませんでした"},
             {{false, -1743, u"Not authorised"_s}, u"Not authorised"},
             {{false, -1728, u"Can’t get message"_s}, u"Can’t get message"},
             {{false, -1708, std::nullopt}, u"エラー -1708"},
             {{false, std::nullopt, std::nullopt}, u"エラー 0"},
         }) {
        runner->answer(u"composemail"_s, core::unexpected(c.error));
        EXPECT_EQ(test::run(composer.compose(u"s"_s, u"c"_s, u"me@example.com"_s)), QString::fromUtf16(c.reason));
    }
}

TEST_F(MailTest, CallsRunInOrderAndTimeOut)
{
    {
        core::ScopedTimeScale fast{0.001}; // 30 s → 30 ms
        // This answer is held back long enough for compose to hit the scaled time limit.
        runner->answer(u"composemail"_s, MailScriptValue{}, 1000);
        EXPECT_EQ(test::run(composer.compose(u"s"_s, u"c"_s, QString())), u"メールの応答が時間切れになりました"_s);
    }
    // The next call waits for the stuck one, then runs.
    runner->answer(u"openreply"_s, text(u"ok-content"_s));
    // A reply answer starting with "ok-" means success, which openReply reports as nullopt.
    EXPECT_EQ(test::run(reader.openReply(u"<id@x>"_s, u"返信"_s)), std::nullopt);
}

// The list order is subject, sender, date, body, message ID and selected count. The subject is
// trimmed, the body loses its leading newline and is cut to the 4000 limit, and that limit is also
// passed to the script as the text "4000".
TEST_F(MailTest, ReadsTheSelectedMessage)
{
    runner->answer(u"selectedmail"_s,
                   list({text(u" 打ち合わせ "_s), text(u"\"佐藤 花子\" <hanako@example.com>"_s), text(u"2025年1月6日"_s),
                         text(QStringLiteral("\n") + QString(4100, QChar(u'本'))), text(u"<m1@example.com>"_s), MailScriptValue{qint64(2)}}));
    const auto source = test::run(reader.readSelectedMail(4000));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kind, ReplySource::Kind::appleMail);
    EXPECT_EQ(source->subject, u"打ち合わせ"_s);
    EXPECT_EQ(source->senderName(), u"佐藤 花子"_s);
    EXPECT_EQ(source->body, QString(4000, QChar(u'本')));
    EXPECT_EQ(source->messageID, u"<m1@example.com>"_s);
    EXPECT_EQ(source->appName, u"メール"_s);
    EXPECT_EQ(source->selectedCount, 2);
    EXPECT_EQ(runner->calls().last().parameters, QStringList{u"4000"_s});

    // A missing body gives empty text, and a count given as the text "0" still gives 1.
    runner->answer(u"selectedmail"_s, list({text(u"s"_s), text(u"a"_s), text(u"d"_s), MailScriptValue{}, text(u"id"_s), text(u"0"_s)}));
    const auto noBody = test::run(reader.readSelectedMail(4000));
    ASSERT_TRUE(noBody);
    EXPECT_TRUE(noBody->body.isEmpty());
    EXPECT_EQ(noBody->selectedCount, 1);
}

// An empty list means nothing is selected. Script errors become Kind::failed with the same reason
// rules compose uses.
TEST_F(MailTest, ReadFailures)
{
    using Kind = MailReader::Failure::Kind;
    runner->answer(u"selectedmail"_s, list({}));
    EXPECT_EQ(test::run(reader.readSelectedMail(4000)).error().kind, Kind::nothingSelected);
    runner->answer(u"selectedmail"_s, core::unexpected(MailScriptError{false, -1743, std::nullopt}));
    EXPECT_EQ(test::run(reader.readSelectedMail(4000)).error(), (MailReader::Failure{Kind::failed, u"エラー -1743"_s}));
    runner->answer(u"selectedmail"_s, core::unexpected(MailScriptError{false, -1700, u"broken"_s}));
    EXPECT_EQ(test::run(reader.readSelectedMail(4000)).error(), (MailReader::Failure{Kind::failed, u"broken"_s}));

    // When the mail app is not running, reading ends with notRunning and makes no script call.
    runner->setRunning(false);
    const int calls = runner->calls().size();
    EXPECT_EQ(test::run(reader.readSelectedMail(4000)).error().kind, Kind::notRunning);
    EXPECT_EQ(runner->calls().size(), calls); // Mail is never started by reading
}

// Both the text "notfound" and an empty answer are reported as "notfound". An "ok-…" answer gives
// nullopt, and errors give their reason text.
TEST_F(MailTest, OpenReplyAnswers)
{
    runner->answer(u"openreply"_s, text(u"notfound"_s));
    EXPECT_EQ(test::run(reader.openReply(u"id"_s, u"d"_s)), u"notfound"_s);
    runner->answer(u"openreply"_s, MailScriptValue{});
    EXPECT_EQ(test::run(reader.openReply(u"id"_s, u"d"_s)), u"notfound"_s);
    runner->answer(u"openreply"_s, text(u"ok-paragraph"_s));
    EXPECT_EQ(test::run(reader.openReply(u"id"_s, u"d"_s)), std::nullopt);
    runner->answer(u"openreply"_s, core::unexpected(MailScriptError{false, -1743, std::nullopt}));
    EXPECT_EQ(test::run(reader.openReply(u"id"_s, u"d"_s)), u"エラー -1743"_s);
}

} // namespace
