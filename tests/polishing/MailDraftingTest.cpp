/*
 * Checks the mail helpers that turn a received mail and a spoken instruction into a model request
 * and clean up what the model returns. They cover subject cleaning, reply instructions, the JSON
 * payload and prompts, and the TextPolisher calls that draft a reply or a subject. The Drafting
 * fixture wraps the fake model's requests object in a TextPolisher and runs each draft to
 * completion. The tests can therefore queue answers, failures or silent streams and then read back
 * both the result and the requests that were sent.
 */
#include "PolishTestSupport.h"
#include "core/JsonParser.h"
#include "polishing/MailDrafting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::MailDrafting;
using platform::FakeLanguageModel;
using platform::LanguageModelError;
using Response = FakeLanguageModel::Response;

namespace {

// Note attached to a successfully drafted reply; the expected PolishResult values compare against
// it exactly.
const QString draftedNote = u"端末内AIが相手のメールと話した指示から返信を作りました。送る前に内容をご確認ください。"_s;
// Note produced both by a model that never answers and by one that answers too late.
const QString timedOutNote = u"返信の作成が時間内に終わりませんでした"_s;

// Mail whose body holds 3 and 15:00, so a reply repeating those numbers passes the number check
// while other numbers are flagged.
ReplySource sampleMail()
{
    ReplySource mail;
    mail.subject = u"打ち合わせの件"_s;
    mail.sender = u"\"山田 太郎\" <yamada@example.com>"_s;
    mail.body = u"来週の打ち合わせは3日の15:00からでいかがでしょうか。"_s;
    return mail;
}

TEST(MailSubject, CleaningTheModelsAnswer)
{
    struct Case {
        const char16_t* answer;
        const char16_t* subject; // nullptr: none
    };
    // Leading blank lines and whitespace are skipped, one known prefix with a half- or full-width
    // colon is removed, and surrounding 「」, 『』 or quotes are stripped. Only the first line is
    // kept, ending at a newline or U+2028, and an empty result gives no subject.
    const Case cases[] = {
        {u"件名：「打ち合わせの件」", u"打ち合わせの件"},
        {u"Subject: 'Budget review'", u"Budget review"},
        {u"\n  \n『資料送付のお願い』\n補足", u"資料送付のお願い"},
        {u"\r\n\t件名:会議\u2028次", u"会議"},
        {u"件名：件名：二重", u"件名：二重"}, // each prefix is removed once
        {u"subject:Subject:x", u"Subject:x"}, // in the stated order
        {u"「」", nullptr},
        {u"  \n ", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        const auto subject = cleanMailSubject(QString::fromUtf16(c.answer));
        if (c.subject)
            EXPECT_EQ(subject, QString::fromUtf16(c.subject)) << QString::fromUtf16(c.answer).toStdString();
        else
            EXPECT_EQ(subject, std::nullopt) << QString::fromUtf16(c.answer).toStdString();
    }
    // Forty characters is the longest subject kept; a forty-first makes the answer unusable rather
    // than truncated.
    EXPECT_EQ(cleanMailSubject(QString(40, u'件')), QString(40, u'件'));
    EXPECT_EQ(cleanMailSubject(QString(41, u'件')), std::nullopt);
}

TEST(MailReplyRequest, InstructionsPromptAndJson)
{
    const QString formal = instruction(EmailTone::formal);
    // Empty or whitespace-only extra text, including an ideographic space, leaves just the tone
    // instruction; otherwise the text follows the instruction after a space, with trailing
    // whitespace gone.
    EXPECT_EQ(replyStyleText(EmailTone::formal, {}), formal);
    EXPECT_EQ(replyStyleText(EmailTone::formal, u" \n\u3000"_s), formal);
    EXPECT_EQ(replyStyleText(EmailTone::polite, u" 短めに\n"_s), instruction(EmailTone::polite) + u" 短めに"_s);
    const QString instructions = replyInstructions(EmailTone::friendly, {});
    // The instructions run to four lines, the last one naming the style.
    EXPECT_EQ(instructions.count(u'\n'), 3);
    EXPECT_TRUE(instructions.endsWith(u"\n文体: "_s + instruction(EmailTone::friendly)));

    ReplySource mail = sampleMail();
    // The body is 2601 characters; the payload keeps only the first 2500, so the trailing slash is
    // cut off as well.
    mail.body = QString(2600, u'本') + u"/"_s;
    const auto json = replyRequestJson(mail, u"了解、3日/15時で"_s);
    ASSERT_TRUE(json);
    EXPECT_TRUE(json->startsWith(u"{\"mail\":{\"subject\":\"打ち合わせの件\",\"sender\":"_s));
    EXPECT_TRUE(json->endsWith(u"\"instruction\":\"了解、3日/15時で\"}"_s)); // slashes as they are
    // Parsing the payload back proves it is valid JSON and lets the truncated body be measured.
    const auto parsed = core::parseJson(json->toUtf8());
    ASSERT_TRUE(parsed.hasValue());
    const auto body = parsed->as<core::JsonObject>()->get<core::JsonObject>("mail")->get<QString>("body");
    EXPECT_EQ(*body, QString(2500, u'本'));

    EXPECT_EQ(replyPrompt(*json), u"次の JSON の instruction に沿って、mail への返信本文だけを書いてください。\n"_s + *json);
    // The subject prompt keeps 800 characters of the body as given, leading space included: the
    // three of ' 本文' plus 797 of the filler.
    EXPECT_EQ(subjectPrompt(u" 本文"_s + QString(900, u'文')), u"本文:\n 本文"_s + QString(797, u'文'));
}

class Drafting : public test::FakeModelTest {
protected:
    // Built on the fixture's requests object, so its calls are recorded by the same fake model the
    // tests inspect.
    TextPolisher polisher{requests};

    PolishResult reply(const QString& instruction = u"3日の15:00で大丈夫です"_s)
    {
        return test::run(polisher.draftMailReply(sampleMail(), instruction, EmailTone::polite, {}));
    }
    std::optional<QString> subject(const QString& body)
    {
        return test::run(polisher.draftMailSubject(body));
    }
};

TEST_F(Drafting, ReplyOutcomes)
{
    // The answer carries a subject line, CRLF line ends and a triple newline. The accepted reply
    // drops the subject line and the blank lines after it, and it collapses the run into a single
    // blank line.
    model->queue(Response::answer(u"件名: Re: 打ち合わせの件\r\n\r\n3日の15:00で承知いたしました。\n\n\n当日伺います。"_s));
    EXPECT_EQ(reply(), (PolishResult{u"3日の15:00で承知いたしました。\n\n当日伺います。"_s, true, draftedNote, false}));
    ASSERT_EQ(model->requests().size(), 1u);
    EXPECT_EQ(model->requests()[0].instructions, replyInstructions(EmailTone::polite, {}));
    EXPECT_TRUE(model->requests()[0].prompt.contains(u"\"instruction\":\"3日の15:00で大丈夫です\""_s));

    model->queue(Response::answer(u"4日の10:00でお願いします。"_s));
    // 4 and 10:00 appear in neither the mail nor the instruction, so the draft is refused with no
    // text and a note naming them.
    EXPECT_EQ(reply(), (PolishResult{{}, false, u"相手のメールにも指示にもない数字（4・10:00）を検出しました"_s, false}));

    model->queue(Response::answer(u"もちろんです。"_s));
    EXPECT_EQ(reply().note, u"AIの前置きを検出しました"_s);

    // With the model not ready no request is sent, which is why the count stays at the three
    // earlier replies.
    model->setStatus({platform::LanguageModelStatus::Availability::modelNotReady, {}});
    EXPECT_EQ(reply(), (PolishResult{{}, false, u"端末内AIのモデル準備中です。準備が整うまでは簡易整形を使います"_s, false}));
    EXPECT_EQ(model->requests().size(), 3u);
}

TEST_F(Drafting, ReplyTimeOutDoesNotWaitForAModelThatIgnoresCancellation)
{
    model->queue(Response::silence().ignoringCancellation());
    const auto began = core::Clock::now();
    // The fake never answers and ignores cancellation, yet the call returns once its time limit
    // has passed, after at least 25 seconds.
    EXPECT_EQ(reply(), (PolishResult{{}, false, timedOutNote, false}));
    const auto waited = core::Clock::now() - began;
    EXPECT_GE(waited, core::seconds(25));
    EXPECT_EQ(model->runningStreams(), 1); // still going: the call returned without it

    // An answer after the limit is dropped even when it arrives.
    model->queue(Response::answer(u"3日の15:00で承知しました。"_s, core::seconds(35)).ignoringCancellation());
    // An answer due at 35 seconds arrives past the limit and is discarded, giving the same timeout
    // note.
    EXPECT_EQ(reply().note, timedOutNote);
}

TEST_F(Drafting, ReplyErrorIsReportedAsAnError)
{
    // The error kind's label from generationErrorLabel is wrapped into the failure note.
    model->queue(Response::failure({LanguageModelError::Kind::guardrailViolation, {}}, core::seconds(1)));
    EXPECT_EQ(reply(), (PolishResult{{}, false, u"返信の作成に失敗しました（モデルが文章の変換を受け付けませんでした）"_s, false}));
}

TEST_F(Drafting, ReplyDoesNotEndARunningPolish)
{
    model->setDefaultResponse(Response::answer(u"了解しました。"_s, core::seconds(2)));
    // A polish is started concurrently, and a reply is drafted while the polish waits on the
    // model's two-second answer. Both must finish with their own results.
    auto polishing = core::spawn([this]() -> QCoro::Task<PolishResult> {
        co_return co_await polisher.polish(u"了解しました"_s, PolishStyle::email, {}, true);
    });
    EXPECT_EQ(reply(u"了解"_s).text, u"了解しました。"_s);
    const PolishResult polished = test::resultOf(polishing);
    EXPECT_EQ(polished, (PolishResult{u"了解しました。"_s, true, u"端末内AIで「メール」に整えました"_s, false}));
}

TEST_F(Drafting, SubjectOutcomes)
{
    model->queue(Response::answer(u"件名：「打ち合わせの件」"_s));
    EXPECT_EQ(subject(u"来週の打ち合わせについて"_s), u"打ち合わせの件"_s);
    ASSERT_EQ(model->requests().size(), 1u);
    EXPECT_EQ(model->requests()[0].instructions, subjectInstructions());
    EXPECT_EQ(model->requests()[0].prompt, u"本文:\n来週の打ち合わせについて"_s);

    // A whitespace-only body is rejected before any request is sent, so the count stays at one.
    EXPECT_EQ(subject(u" \n\t"_s), std::nullopt); // an empty body asks nothing
    EXPECT_EQ(model->requests().size(), 1u);

    model->queue(Response::answer(QString(41, u'長')));
    EXPECT_EQ(subject(u"本文"_s), std::nullopt);
    model->queue(Response::failure({LanguageModelError::Kind::refusal, {}}));
    EXPECT_EQ(subject(u"本文"_s), std::nullopt);

    // The silent stream ends the call after no less than 8 seconds instead of making it wait
    // forever.
    model->queue(Response::silence().ignoringCancellation());
    const auto began = core::Clock::now();
    EXPECT_EQ(subject(u"本文"_s), std::nullopt); // returns although the stream never ends
    EXPECT_GE(core::Clock::now() - began, core::seconds(8));

    // With the model unavailable no request is sent; the four recorded requests are the first
    // answer, the long one, the refusal and the silent one.
    model->setAvailable(false);
    EXPECT_EQ(subject(u"本文"_s), std::nullopt);
    EXPECT_EQ(model->requests().size(), 4u);
}

} // namespace
