/*
 * Drives TextPolisher against the scripted fake model of FakeModelTest on virtual time. It checks
 * each way a polish call can end: an accepted or unchanged answer, a rejected answer, a model
 * failure, a time-out, cancellation by a newer call, by cancel() or by the caller's token,
 * destruction, the length limit, and the paths that never ask the model. The Polisher fixture
 * either runs a call to completion (polish) or starts it as a task whose result is collected later
 * (start), so a test can act while a request is still open. The last two tests use the platform's
 * real model factory, whose model reports itself unavailable here.
 */
#include "PolishTestSupport.h"
#include "core/Graphemes.h"
#include "core/Sleep.h"
#include "correction/JapanesePunctuation.h"
#include "platform/languagemodel/LanguageModelFactory.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeLanguageModel;
using platform::LanguageModelError;
using Response = FakeLanguageModel::Response;

namespace {

// A transcript the short-sentence rule leaves to the model.
const QString spoken = u"明日の会議は10時からです資料を準備してください"_s;
// The answer scripted for spoken: the same characters with sentence ends added, which validation
// accepts.
const QString punctuated = u"明日の会議は10時からです。資料を準備してください。"_s;

class Polisher : public test::FakeModelTest {
protected:
    // Built on the fixture's shared request service, so every request it sends is recorded by the
    // fake model.
    std::unique_ptr<TextPolisher> polisher = std::make_unique<TextPolisher>(requests);

    // usesModel false asks for the rules-only path; run advances virtual time until the call
    // completes.
    PolishResult polish(const QString& text, PolishStyle style = PolishStyle::email, PolishContext context = {},
                        bool usesModel = true)
    {
        return test::run(polisher->polish(text, style, std::move(context), usesModel));
    }

    core::TaskHandle<PolishResult> start(const QString& text, PolishStyle style = PolishStyle::email,
                                         core::CancelToken caller = {})
    {
        // The lambda copies its arguments because the task may run after this helper has returned.
        return test::start([this, text, style, caller] { return polisher->polish(text, style, {}, true, caller); });
    }

    static void wait(double seconds) { test::run(core::sleepFor(core::seconds(seconds))); }
    // Lets the event loop run until the model has received `count` requests.
    void waitForRequests(size_t count)
    {
        // Polls for at most 1000 steps of 0.01 s virtual time, ten virtual seconds in all, and
        // then fails if the count was not reached.
        for (int turn = 0; turn < 1000 && model->requests().size() < count; ++turn)
            wait(0.01);
        ASSERT_EQ(model->requests().size(), count);
    }
    static PolishResult result(const core::TaskHandle<PolishResult>& task) { return test::resultOf(task); }
};

TEST_F(Polisher, ModelOutcomes)
{
    struct Row {
        PolishStyle style;
        Response response;
        PolishResult expected;
    };
    // Each row scripts one response and the result polish must return for spoken. An answer that
    // differs only in surrounding white space counts as unchanged, an answer that changes a number
    // is rejected and the transcript is kept, model errors keep the transcript with the error
    // named, and the 20-second delay runs past the time limit.
    const Row rows[] = {
        {PolishStyle::clean, Response::answer(punctuated),
         {punctuated, true, u"端末内AIで「自然な文章」に整えました"_s, false}},
        {PolishStyle::email, Response::answer(u"\n"_s + spoken + u"  "_s),
         {spoken, true, u"端末内AIで確認しました（変更なし）"_s, false}},
        {PolishStyle::bullets, Response::answer(u"明日の会議は11時からです。"_s),
         {spoken, false, u"AI結果を採用しませんでした（数値の変更を検出しました）。認識文を保持しています"_s, false}},
        {PolishStyle::email, Response::failure({LanguageModelError::Kind::concurrentRequests, {}}),
         {spoken, false, u"AI整文に失敗しました。認識文を保持しています（モデルが使用中です）"_s, false}},
        {PolishStyle::email, Response::failure({LanguageModelError::Kind::processing, {}}),
         {spoken, false, u"AI整文に失敗しました。認識文を保持しています（処理エラー）"_s, false}},
        {PolishStyle::email, Response::answer(punctuated, core::seconds(20)),
         {spoken, false, u"AI整文が制限時間を超えたため、認識文を保持しています"_s, false}},
    };
    for (const Row& row : rows) {
        model->queue(row.response);
        EXPECT_EQ(polish(spoken, row.style), row.expected) << row.expected.note.toStdString();
        // Whatever the outcome, the run must be over by the time polish returns.
        EXPECT_FALSE(polisher->active());
    }
    // Exactly one request per row, so no outcome is retried.
    EXPECT_EQ(model->requests().size(), std::size(rows));
}

TEST_F(Polisher, RequestCarriesStyleInstructionsAndTheSelfCorrectedTranscript)
{
    PolishContext context;
    context.dictionaryTerms = {u"Parlo"_s};
    // The filler and the corrected part before じゃなくて are removed before the transcript is put into
    // the prompt.
    test::run(polisher->polish(u"えーと、3時じゃなくて4時に集合します資料も持ってきて"_s, PolishStyle::bullets, context, true));
    ASSERT_EQ(model->requests().size(), 1u);
    EXPECT_EQ(model->requests()[0].instructions, TextPolisher::instructions(PolishStyle::bullets));
    EXPECT_EQ(model->requests()[0].prompt,
              TextPolisher::makePrompt(u"4時に集合します資料も持ってきて"_s, context, {}));
}

TEST_F(Polisher, TimeOutDoesNotWaitForAModelThatIgnoresCancellation)
{
    // Silence that ignores cancellation: the model never answers and never stops.
    model->queue(Response::silence().ignoringCancellation());
    const auto began = core::Clock::now();
    const PolishResult timedOut = polish(spoken);
    const auto waited = core::Clock::now() - began;
    EXPECT_EQ(timedOut.note, u"AI整文が制限時間を超えたため、認識文を保持しています"_s);
    // The call returns once the time limit has passed, at least 12 virtual seconds, without
    // waiting for the stream.
    EXPECT_GE(waited, core::seconds(12));
    EXPECT_EQ(model->runningStreams(), 1); // still going: the call returned without it
}

TEST_F(Polisher, LateAnswerIsDropped)
{
    // Clean style: the rules punctuated the fallback, so the note says so.
    model->queue(Response::answer(punctuated, core::seconds(20)).ignoringCancellation());
    QStringList partials;
    // Collects every partial text the polisher reports, to show that a late answer reports none.
    polisher->onPartialText = [&partials](const QString& partial) { partials.append(partial); };
    const PolishResult timedOut = polish(spoken, PolishStyle::clean);
    EXPECT_FALSE(timedOut.usedAI);
    EXPECT_EQ(timedOut.note, u"AI整文が制限時間を超えたため、認識文に句読点だけ付けました"_s);
    // The fallback text is the transcript passed through the punctuation rule, then space removal
    // around Japanese text, then filler removal.
    EXPECT_EQ(timedOut.text, TextPolisher::removeFillers(removeSpacesAroundJapanese(addJapanesePunctuation(spoken))));

    // Advances virtual time until the ignored stream ends and hands its answer to a run that no
    // longer exists.
    while (model->runningStreams() > 0) // the answer arrives and finds the run gone
        wait(1);
    EXPECT_TRUE(partials.isEmpty());
    EXPECT_FALSE(polisher->active());
}

TEST_F(Polisher, SecondPolishEndsTheFirst)
{
    // The first request stays silent, so it is still open when the second polish begins; the
    // second request gets the answer.
    model->queue(Response::silence());
    model->queue(Response::answer(punctuated));
    PolishContext context;
    context.screenText = u"Open GitHub now"_s;
    // spawn runs the first polish as its own task, so the test can issue the second call while the
    // first waits.
    auto first = core::spawn([this, context]() -> QCoro::Task<PolishResult> {
        co_return co_await polisher->polish(u"githubの"_s + spoken, PolishStyle::email, context, true);
    });
    waitForRequests(1);
    ASSERT_TRUE(polisher->active());
    // The second call ends the first run before it sends its own request.
    const PolishResult second = polish(spoken, PolishStyle::clean);
    // The first caller gets its fallback (screen spelling kept) without a screen note.
    EXPECT_EQ(result(first), (PolishResult{u"GitHubの"_s + spoken, false, u"整文を中止しました"_s, false}));
    EXPECT_TRUE(second.usedAI);
    // The silent first stream honours cancellation, so the fake counts exactly one cancelled
    // stream.
    EXPECT_EQ(model->cancelledStreams(), 1);
}

TEST_F(Polisher, CancelAndCallerCancellation)
{
    // Every request in this test stays silent and ignores cancellation, so only the polisher's own
    // cancellation can end the calls.
    model->setDefaultResponse(Response::silence().ignoringCancellation());
    const PolishResult cancelled{spoken, false, u"整文を中止しました"_s, false};

    auto byCancel = start(spoken);
    waitForRequests(1);
    polisher->cancel();
    EXPECT_EQ(result(byCancel), cancelled);
    polisher->cancel(); // nothing active: nothing happens

    core::CancellationSource caller;
    auto byCaller = start(spoken, PolishStyle::email, caller.token());
    waitForRequests(2);
    caller.cancel();
    EXPECT_EQ(result(byCaller), cancelled);
    EXPECT_FALSE(polisher->active());

    // A caller cancelled before the call gets the transcript back untouched.
    core::CancellationSource already;
    already.cancel();
    // A token that is already cancelled ends the call before any rule runs, so even the filler
    // stays.
    EXPECT_EQ(result(start(u"えーと、"_s + spoken, PolishStyle::email, already.token())),
              (PolishResult{u"えーと、"_s + spoken, false, u"整文を中止しました"_s, false}));
}

TEST_F(Polisher, DestroyedPolisherReleasesItsCaller)
{
    model->queue(Response::silence().ignoringCancellation());
    auto pending = start(spoken);
    waitForRequests(1);
    // Destroying the polisher must still finish the pending task, with the cancelled note.
    polisher.reset();
    EXPECT_EQ(result(pending).note, u"整文を中止しました"_s);
    // Runs past the time limit, so the time-out task wakes and has to cope with the polisher being
    // gone.
    wait(15); // the time-out task finds the polisher gone
}

TEST_F(Polisher, LengthLimitIsOneThousandCharacters)
{
    // Counted tokens leave room for a long transcript (the byte estimate would not).
    model->setTokenCounting(4096, [](const QString& text) -> TokenCountResult { return text.size() / 4; });
    // 995 kanji plus five Latin letters make exactly 1000 graphemes, the longest transcript still
    // sent to the model.
    const QString thousand = QString(u'語').repeated(995) + u"githu"_s;
    ASSERT_EQ(core::Graphemes::count(thousand), 1000);
    model->setDefaultResponse(Response::answer(thousand));
    EXPECT_TRUE(polish(thousand).usedAI);
    EXPECT_EQ(model->requests().size(), 1u);

    PolishContext context;
    context.screenText = u"Open GitHub now"_s;
    // 1001 characters; without the space it is short enough for screen spellings.
    const QString over = u"github の"_s + QString(u'語').repeated(993);
    ASSERT_EQ(core::Graphemes::count(over), 1001);
    // The skipped result still gets the screen spelling and loses the space beside Japanese text,
    // and no request is sent.
    const PolishResult skipped = polish(over, PolishStyle::email, context);
    EXPECT_EQ(skipped, (PolishResult{u"GitHubの"_s + QString(u'語').repeated(993), false,
                                     u"1,000文字を超えたためAI整文を省略しました。全文を保持しています"_s, false}));
    EXPECT_EQ(model->requests().size(), 1u);
}

TEST_F(Polisher, PathsThatSkipTheModel)
{
    PolishContext screen;
    screen.screenText = u"Open GitHub now"_s;

    // Verbatim never calls the model, yet it still applies screen spellings (two occurrences here)
    // and drops the spaces beside Japanese text.
    EXPECT_EQ(polish(u"github と github を開く"_s, PolishStyle::verbatim, screen),
              (PolishResult{u"GitHubとGitHubを開く"_s, false, u"画面の表記を2件反映しました。そのまま入力します"_s, false}));
    EXPECT_EQ(polish(u"えーと、 はい"_s, PolishStyle::verbatim).note, u"認識したまま入力します"_s);

    // Input that is only a filler, or empty, leaves nothing to polish and comes back as given.
    EXPECT_EQ(polish(u"えーと、"_s), (PolishResult{u"えーと、"_s, false, u"整える文章がありません"_s, false}));
    EXPECT_EQ(polish(u""_s).note, u"整える文章がありません"_s);

    // With usesModel false the rules punctuate, and markedWithoutModel flags a result the model
    // was never asked about.
    const PolishResult rulesOnly = polish(u"github を開く"_s + spoken, PolishStyle::clean, screen, false);
    EXPECT_TRUE(rulesOnly.markedWithoutModel);
    EXPECT_FALSE(rulesOnly.usedAI);
    EXPECT_EQ(rulesOnly.note,
              u"画面の表記を1件反映しました。端末内AIを使わずに句読点だけ整えました（AIでの整文は設定でオンにできます）"_s);

    // A short sentence only gets a closing 。 and carries the same flag, even though the model was
    // allowed.
    EXPECT_EQ(polish(u"わかりました"_s, PolishStyle::clean),
              (PolishResult{u"わかりました。"_s, false, u"短い文のため、端末内AIを使わずに文末の「。」だけ整えました"_s, true}));

    // The note names why the polisher's own model is unavailable.
    model->setStatus({platform::LanguageModelStatus::Availability::appleIntelligenceNotEnabled, {}});
    EXPECT_EQ(polish(u"えーと、"_s + spoken, PolishStyle::clean),
              (PolishResult{spoken, false,
                            u"簡易整形のみ：AI整文にはシステム設定で端末内AIを有効にする必要があります"_s, false}));
    EXPECT_TRUE(model->requests().empty());
}

TEST_F(Polisher, PartialTextIsWidthMatchedAndOnlyFromTheCurrentRun)
{
    const QString transcript = u"iPhone15の発売日は9月です確認してください"_s;
    // The first run keeps streaming after it was ended; its text must not show as the
    // second run's preview.
    model->queue(Response::streamed({{core::seconds(4), u"古い"_s}, {core::seconds(1), u"古い文"_s}}).ignoringCancellation());
    model->queue(Response::streamed({{core::seconds(2), u"ｉＰｈｏｎｅ１５の"_s},
                                     {core::seconds(8), u"iPhone15の発売日は9月です。確認してください。"_s}}));
    QStringList partials;
    polisher->onPartialText = [&partials](const QString& partial) { partials.append(partial); };
    auto first = start(transcript);
    waitForRequests(1);
    const PolishResult second = polish(transcript);
    EXPECT_EQ(result(first).note, u"整文を中止しました"_s);
    EXPECT_TRUE(second.usedAI);
    // Only the second run's partials appear, and its full-width preview shows up half-width,
    // matching the transcript.
    EXPECT_EQ(partials.join(u'|'), u"iPhone15の|iPhone15の発売日は9月です。確認してください。"_s);
    EXPECT_EQ(model->runningStreams(), 0); // the old stream did run on meanwhile
}

TEST_F(Polisher, PrewarmUsesTheStyleInstructions)
{
    // Verbatim never uses the model, so prewarming it creates no session.
    polisher->prewarm(PolishStyle::verbatim);
    EXPECT_TRUE(model->sessions().empty());
    polisher->prewarm(PolishStyle::email);
    ASSERT_EQ(model->sessions().size(), 1u);
    EXPECT_EQ(model->sessions()[0].instructions, TextPolisher::instructions(PolishStyle::email));
    polish(spoken, PolishStyle::email);
    EXPECT_EQ(model->requests().at(0).session, 0); // the prewarmed session served it

    // With the model unavailable, prewarm creates no further session.
    model->setAvailable(false);
    polisher->prewarm(PolishStyle::clean);
    EXPECT_EQ(model->sessions().size(), 1u);
}

TEST(PolisherStatus, AvailabilityTexts)
{
    using A = platform::LanguageModelStatus::Availability;
    // Each availability value paired with the exact text the static availabilityStatus must return
    // for it.
    const std::pair<A, const char16_t*> texts[] = {
        {A::available, u"端末内AIを利用できます（AI処理のAPI料金なし）"},
        {A::deviceNotEligible, u"このコンピューターでは端末内AIを利用できません。簡易整形を使います"},
        {A::appleIntelligenceNotEnabled, u"AI整文にはシステム設定で端末内AIを有効にする必要があります"},
        {A::modelNotReady, u"端末内AIのモデル準備中です。準備が整うまでは簡易整形を使います"},
        {A::unavailable, u"端末内AIを利用できません。簡易整形を使います"},
    };
    for (const auto& [availability, text] : texts)
        EXPECT_EQ(TextPolisher::availabilityStatus({availability, {}}), QString::fromUtf16(text));
    // This platform has no on-device model.
    const TextPolisher system{std::make_shared<LanguageModelRequests>(platform::makeLanguageModel())};
    EXPECT_EQ(system.availabilityStatus(), u"端末内AIを利用できません。簡易整形を使います"_s);
}

TEST(PolisherStatus, SystemPolisherFallsBackToRules)
{
    TextPolisher polisher{std::make_shared<LanguageModelRequests>(platform::makeLanguageModel())};
    // With the real model unavailable, the call falls back to the rules and puts a
    // simple-formatting label before the status text.
    const PolishResult result = test::run(polisher.polish(u"えーと、"_s + spoken, PolishStyle::email, {}, true));
    EXPECT_EQ(result, (PolishResult{spoken, false, u"簡易整形のみ：端末内AIを利用できません。簡易整形を使います"_s, false}));
}

} // namespace
