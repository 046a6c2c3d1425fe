/*
 * Exercises the request layer between the polishing code and a fake language model. It covers how
 * the response token budget is sized from byte estimates or exact token counts, and when a request
 * or an answer is refused for lack of room. It also covers how partial snapshots are streamed, how
 * prewarmed sessions are handed out and which short Japanese label each error kind gets. The
 * Requests fixture drives each awaitable call to completion through test::run and then inspects
 * the fake model's recorded sessions, requests and counted texts.
 */
#include "PolishTestSupport.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/PolishPrompt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeLanguageModel;
using platform::LanguageModelError;
using Kind = platform::LanguageModelError::Kind;

namespace {

// Builds n ASCII characters, so its UTF-8 byte count equals n, which the byte-based budget figures
// below rely on.
QString bytes(qsizetype n)
{
    return QString(n, u'a');
}

class Requests : public test::FakeModelTest {
protected:

    GenerationResult generate(const QString& instructions, const QString& prompt)
    {
        return test::run(requests->generate(instructions, prompt, {}, {}));
    }
    // Returns -9999 after recording a failure when no budget comes back, so a failed call cannot
    // satisfy a numeric expectation by accident.
    qint64 budget(const QString& instructions, const QString& prompt)
    {
        auto result = test::run(requests->responseTokenBudget(instructions, prompt));
        EXPECT_TRUE(result.hasValue());
        return result.valueOr(-9999);
    }
};

TEST_F(Requests, BudgetFromByteEstimatesWithoutTokenCounting)
{
    EXPECT_EQ(budget(bytes(2000), bytes(500)), 1340); // 4096 − 2500 = 1596 < 1792
    EXPECT_EQ(budget(bytes(1000), bytes(1304)), 1536); // estimate exactly 1792
    EXPECT_EQ(budget(bytes(1000), bytes(1305)), 1535);
    // Each あ is three UTF-8 bytes, so 700 of them count as 2100 although the QString holds only
    // 700 units.
    EXPECT_EQ(budget(u"あ"_s.repeated(700), bytes(500)), 4096 - 2100 - 500 - 256); // UTF-8 bytes
    // Without token counting configured, neither the instruction cache nor the model's counter is
    // touched.
    EXPECT_TRUE(requests->instructionTokenCounts().isEmpty());
    EXPECT_TRUE(model->countedTexts().isEmpty());
}

TEST_F(Requests, TooSmallBudgetFailsBeforeAnySessionIsTaken)
{
    // 4096 − 2000 − 1900 − 256 = −60, so the call must fail before anything is sent.
    const auto result = generate(bytes(2000), bytes(1900)); // budget −60
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error(), (LanguageModelError{Kind::exceededContextWindowSize,
                                                  u"Insufficient context remaining for faithful editing"_s}));
    EXPECT_EQ(generationErrorLabel(result.error()), u"モデルの文字数上限"_s);
    // Empty session and request lists prove the refusal happens before a session is taken from the
    // model.
    EXPECT_TRUE(model->sessions().empty());
    EXPECT_TRUE(model->requests().empty());
}

TEST_F(Requests, BudgetWithTokenCountingCachesInstructionCounts)
{
    // Counts one token per two characters, so 400 instruction characters become 200 tokens.
    model->setTokenCounting(4096, [](const QString& text) -> TokenCountResult { return text.size() / 2; });
    // Cheap estimate first: 4096 − 200 − 100 ≥ 1792 needs no prompt count.
    EXPECT_EQ(budget(bytes(400), bytes(100)), 1536);
    EXPECT_EQ(model->countedTexts(), QStringList{bytes(400)});
    EXPECT_EQ(requests->instructionTokenCounts().value(bytes(400)), 200);
    // Close to the limit the prompt is counted; the instructions come from the cache.
    EXPECT_EQ(budget(bytes(400), bytes(5000)), 4096 - 200 - 2500 - 256);
    // Here 4096 − 200 − 5000 falls short of 1792, so the prompt is counted at 2500 tokens, giving
    // 1140, and the instructions are not counted again. In the next call the 3000-character prompt
    // counts as 1500 tokens, leaving 2396, which reaches the 1536 cap once more.
    EXPECT_EQ(model->countedTexts(), (QStringList{bytes(400), bytes(5000)}));
    // The exact count may leave room for the whole answer after all.
    EXPECT_EQ(budget(bytes(400), bytes(3000)), 1536);
}

TEST_F(Requests, CountingFailureFailsTheRequest)
{
    model->setTokenCounting(4096, [](const QString&) -> TokenCountResult {
        return core::unexpected(LanguageModelError{Kind::rateLimited, {}});
    });
    // With every count failing, the model's error kind reaches the caller unchanged and nothing is
    // cached.
    const auto result = generate(u"指示"_s, u"本文"_s);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().kind, Kind::rateLimited);
    EXPECT_TRUE(requests->instructionTokenCounts().isEmpty());
}

TEST_F(Requests, StreamsGreedilyWithTheBudgetAndReturnsTheLastSnapshot)
{
    // Each streamed element carries a delay and a full snapshot rather than a delta: the callback
    // sees every snapshot and the result is the last one.
    model->queue(FakeLanguageModel::Response::streamed({{core::seconds(0.1), u"明日"_s}, {core::seconds(0.1), u"明日行く。"_s}}));
    QStringList partials;
    const auto result = test::run(requests->generate(
        bytes(2000), bytes(500), [&partials](const QString& partial) { partials.append(partial); }, {}));
    EXPECT_EQ(result.valueOr(QString()), u"明日行く。"_s);
    EXPECT_EQ(partials, (QStringList{u"明日"_s, u"明日行く。"_s}));
    ASSERT_EQ(model->requests().size(), 1u);
    EXPECT_TRUE(model->requests()[0].options.greedy);
    // The model is asked for greedy decoding with a response cap equal to the 1340-token budget
    // for these sizes.
    EXPECT_EQ(model->requests()[0].options.maximumResponseTokens, 1340);

    // An empty stream is an empty answer; a failing stream is the model's error.
    EXPECT_EQ(generate(u"指示"_s, u"本文"_s).valueOr(u"x"_s), QString());
    // The call before this one had nothing queued, and its empty result counts as a successful
    // empty answer.
    model->queue(FakeLanguageModel::Response::failure({Kind::guardrailViolation, {}}));
    EXPECT_EQ(generate(u"指示"_s, u"本文"_s).error().kind, Kind::guardrailViolation);
}

TEST_F(Requests, AnswerThatUsedItsBudgetIsRefused)
{
    // One token per byte: an answer of budget − 8 tokens or more may have been cut off.
    model->setTokenCounting(4096, [](const QString& text) -> TokenCountResult { return text.toUtf8().size(); });
    const QString instructions = bytes(2000);
    const QString prompt = bytes(500); // budget 1340, limit 1332
    // 1331 tokens stays under the 1332 limit and is accepted; 1332 reaches it and is refused as
    // possibly cut off.
    model->queue(FakeLanguageModel::Response::answer(bytes(1331)));
    EXPECT_TRUE(generate(instructions, prompt).hasValue());
    model->queue(FakeLanguageModel::Response::answer(bytes(1332)));
    const auto cut = generate(instructions, prompt);
    ASSERT_FALSE(cut.hasValue());
    EXPECT_EQ(cut.error(), (LanguageModelError{Kind::exceededContextWindowSize, u"The response reached its token budget"_s}));
}

// The counter is skipped while the text has fewer bytes than budget − 8 = 92; otherwise its exact
// count is compared with 92.
TEST(TokenBudget, ReachedCountsOnlyNearTheLimit)
{
    int counted = 0;
    auto counter = [&counted](QString text) -> QCoro::Task<TokenCountResult> {
        ++counted;
        co_return text.size() / 4;
    };
    EXPECT_FALSE(*test::run(reachedTokenBudget(bytes(91), 100, counter))); // 91 bytes < 92: no count
    EXPECT_EQ(counted, 0);
    EXPECT_FALSE(*test::run(reachedTokenBudget(bytes(92), 100, counter))); // 23 tokens
    EXPECT_TRUE(*test::run(reachedTokenBudget(bytes(400), 100, counter))); // 100 tokens ≥ 92
    // Two calls were counted: the 92-byte text (23 tokens, below the limit) and the 400-byte text
    // (100 tokens, at least 92).
    EXPECT_EQ(counted, 2);
}

// The fake numbers sessions in creation order. Warming creates session 0, the first generate takes
// it and the second opens 1. Warming clean and then email creates 2 and 3, so the clean request
// after that opens 4.
TEST_F(Requests, PrewarmedSessionServesOneRequest)
{
    const QString clean = PolishPrompt::instructions(PolishStyle::clean);
    const QString email = PolishPrompt::instructions(PolishStyle::email);
    requests->warm(clean);
    ASSERT_EQ(model->sessions().size(), 1u);
    // Warming sends the shared prewarm prefix to the session. A repeated warm for the same
    // instructions sends it again to that session instead of opening another.
    EXPECT_EQ(model->sessions()[0].prewarmPrefixes, QStringList{PolishPrompt::prewarmPrefix()});
    requests->warm(clean); // the same session again
    EXPECT_EQ(model->sessions().size(), 1u);
    EXPECT_EQ(model->sessions()[0].prewarmPrefixes.size(), 2);

    generate(clean, u"p"_s); // takes the cached session
    generate(clean, u"p"_s); // a new one
    ASSERT_EQ(model->requests().size(), 2u);
    EXPECT_EQ(model->requests()[0].session, 0);
    EXPECT_EQ(model->requests()[1].session, 1);

    // Prewarming for another style replaces the cache; a request for other
    // instructions leaves it in place.
    requests->warm(clean);
    requests->warm(email);
    // warmed() pairs the cached instructions with their session; the email entry survives a clean
    // request, which opens a session of its own.
    EXPECT_EQ(requests->warmSessions().warmed()->first, email);
    generate(clean, u"p"_s);
    EXPECT_EQ(requests->warmSessions().warmed()->first, email);
    EXPECT_EQ(model->requests().back().session, 4);
}

TEST(GenerationErrorLabels, ShortJapaneseLabels)
{
    const std::pair<Kind, const char16_t*> labels[] = {
        {Kind::exceededContextWindowSize, u"モデルの文字数上限"},
        {Kind::assetsUnavailable, u"モデルを利用できません"},
        {Kind::guardrailViolation, u"モデルが文章の変換を受け付けませんでした"},
        {Kind::refusal, u"モデルが文章の変換を受け付けませんでした"},
        {Kind::unsupportedLanguageOrLocale, u"未対応の言語"},
        {Kind::decodingFailure, u"出力を読み取れませんでした"},
        {Kind::rateLimited, u"モデルが使用中です"},
        {Kind::concurrentRequests, u"モデルが使用中です"},
        {Kind::otherGeneration, u"モデルの生成エラー"},
        {Kind::processing, u"処理エラー"},
    };
    for (const auto& [kind, label] : labels)
        EXPECT_EQ(generationErrorLabel({kind, {}}), QString::fromUtf16(label));
}

} // namespace
