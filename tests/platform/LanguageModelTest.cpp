/*
 * Checks the language-model layer. The factory's model on Linux reports itself unavailable with a
 * reason and fails every request. The scriptable fake replays queued responses with their delays,
 * records sessions, requests and counted texts, and honours or ignores cancellation as scripted.
 * Scaled time makes scripted seconds pass in milliseconds. The stream helper drives one
 * streamResponse call to completion and gathers every snapshot the handler receives.
 */
#include "core/Clock.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "platform/languagemodel/LanguageModelFactory.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using namespace parlo::platform;
using Kind = LanguageModelError::Kind;
using Response = FakeLanguageModel::Response;

namespace {

using StreamResult = core::Expected<void, LanguageModelError>;

// Pairs a stream's final result with the snapshots seen before it ended.
struct Streamed {
    StreamResult result;
    QStringList snapshots;
};

// The handler captures snapshots by reference. This is valid only because test::run has finished
// the stream before the function returns.
Streamed stream(LanguageModelSession& session, core::CancelToken token = {})
{
    QStringList snapshots;
    LanguageModelSession::SnapshotHandler collect = [&snapshots](const QString& content) { snapshots.append(content); };
    StreamResult result = test::run(session.streamResponse(u"prompt"_s, {}, collect, token));
    return {result, snapshots};
}

TEST(LinuxModel, ReportsUnavailableAndSaysWhy)
{
    // On Linux a session still exists and accepts prewarm, but streaming fails with
    // assetsUnavailable and token counting fails.
    const auto model = makeLanguageModel();
    const LanguageModelStatus status = model->status();
    EXPECT_EQ(status.availability, LanguageModelStatus::Availability::unavailable);
    EXPECT_TRUE(status.detail.contains(u"Linux"_s));
    EXPECT_FALSE(model->isAvailable());
    EXPECT_FALSE(model->countsTokens());
    const auto session = model->makeSession(u"指示"_s);
    ASSERT_TRUE(session);
    session->prewarm(u"prefix"_s);
    EXPECT_EQ(stream(*session).result.error().kind, Kind::assetsUnavailable);
    EXPECT_FALSE(test::run(model->tokenCount(u"x"_s)).hasValue());
}

// A time scale of 0.001 makes each scripted second take about a millisecond. The elapsed-time
// checks compare against scripted seconds, so Clock::now must report scaled time.
class Fake : public testing::Test {
protected:
    core::ScopedTimeScale fast{0.001};
    FakeLanguageModel model;
};

TEST_F(Fake, StreamsScriptedSnapshotsAndRecordsEverything)
{
    // Responses are consumed in queue order, one per request. The first session gets the two timed
    // snapshots, the second session's first request gets the refusal, and its second request finds
    // the queue empty.
    model.queue(Response::streamed({{core::seconds(1), u"明"_s}, {core::seconds(1), u"明日"_s}}));
    model.queue(Response::failure({Kind::refusal, u"no"_s}));
    const auto first = model.makeSession(u"一"_s);
    const auto second = model.makeSession(u"二"_s);
    second->prewarm(u"前置き"_s);

    const auto began = core::Clock::now();
    const Streamed answered = stream(*first);
    // Two steps of one second each, so at least two scripted seconds must pass.
    EXPECT_GE(core::Clock::now() - began, core::seconds(2));
    EXPECT_TRUE(answered.result.hasValue());
    EXPECT_EQ(answered.snapshots, (QStringList{u"明"_s, u"明日"_s}));
    EXPECT_EQ(stream(*second).result.error(), (LanguageModelError{Kind::refusal, u"no"_s}));
    // With nothing queued, the fake succeeds with a single empty snapshot.
    EXPECT_EQ(stream(*second).snapshots, QStringList{QString()}); // the default: an empty answer

    ASSERT_EQ(model.sessions().size(), 2u);
    EXPECT_EQ(model.sessions()[1].instructions, u"二"_s);
    EXPECT_EQ(model.sessions()[1].prewarmPrefixes, QStringList{u"前置き"_s});
    // Three requests in all: one on the first session and two on the second, whose index is 1.
    ASSERT_EQ(model.requests().size(), 3u);
    EXPECT_EQ(model.requests()[1].session, 1);
    EXPECT_EQ(model.requests()[1].instructions, u"二"_s);
    EXPECT_EQ(model.runningStreams(), 0);
}

// Runs the same ten-second answer twice. When cancellation is honoured, the stream ends early as
// cancelled. When it is ignored, the full answer arrives after ten seconds. Only the honoured run
// counts toward cancelledStreams.
TEST_F(Fake, CancellationHonouredOrIgnored)
{
    const auto session = model.makeSession(u"指示"_s);
    for (bool honours : {true, false}) {
        Response slow = Response::answer(u"遅い"_s, core::seconds(10));
        model.queue(honours ? slow : slow.ignoringCancellation());
        core::CancellationSource source;
        const auto began = core::Clock::now();
        auto task = core::spawn([&]() -> QCoro::Task<StreamResult> {
            LanguageModelSession::SnapshotHandler ignore = [](const QString&) {};
            co_return co_await session->streamResponse(u"p"_s, {}, ignore, source.token());
        });
        // One scripted second passes so the stream is under way before cancel is called.
        test::run(core::sleepFor(core::seconds(1)));
        source.cancel();
        // A coroutine that only awaits the spawned handle, so run can block until the cancelled
        // task finishes.
        const StreamResult result = test::run([](core::TaskHandle<StreamResult> t) -> QCoro::Task<StreamResult> {
            co_return co_await t;
        }(task));
        const auto took = core::Clock::now() - began;
        if (honours) {
            EXPECT_EQ(result.error().kind, Kind::cancelled);
        } else {
            EXPECT_TRUE(result.hasValue());
            EXPECT_GE(took, core::seconds(10));
        }
    }
    EXPECT_EQ(model.cancelledStreams(), 1);
}

// A silent response never produces a snapshot or finishes. A scripted minute passes with the
// stream still running, and only cancel ends it, bringing runningStreams back to zero.
TEST_F(Fake, SilenceEndsOnlyByCancellation)
{
    model.queue(Response::silence());
    const auto session = model.makeSession(u"指示"_s);
    core::CancellationSource source;
    auto task = core::spawn([&]() -> QCoro::Task<StreamResult> {
        LanguageModelSession::SnapshotHandler ignore = [](const QString&) {};
        co_return co_await session->streamResponse(u"p"_s, {}, ignore, source.token());
    });
    test::run(core::sleepFor(core::seconds(60)));
    EXPECT_FALSE(task.isFinished());
    EXPECT_EQ(model.runningStreams(), 1);
    source.cancel();
    test::run([](core::TaskHandle<StreamResult> t) -> QCoro::Task<void> { co_await t; }(task));
    EXPECT_EQ(model.runningStreams(), 0);
}

TEST_F(Fake, TokenCountingAndAvailability)
{
    EXPECT_FALSE(model.countsTokens());
    EXPECT_FALSE(test::run(model.tokenCount(u"abc"_s)).hasValue());
    // Token counting stays off until a context size and counter are installed. This counter
    // returns the character count, so "abc" gives 3.
    model.setTokenCounting(8192, [](const QString& text) -> core::Expected<qint64, LanguageModelError> { return text.size(); });
    EXPECT_TRUE(model.countsTokens());
    EXPECT_EQ(model.contextSize(), 8192);
    EXPECT_EQ(*test::run(model.tokenCount(u"abc"_s)), 3);
    // Two entries, because both tokenCount calls record their text, including the one made before
    // counting was enabled.
    EXPECT_EQ(model.countedTexts(), (QStringList{u"abc"_s, u"abc"_s}));

    // Both setStatus and setAvailable drive isAvailable; a modelNotReady status reads as
    // unavailable.
    model.setStatus({LanguageModelStatus::Availability::modelNotReady, {}});
    EXPECT_FALSE(model.isAvailable());
    model.setAvailable(true);
    EXPECT_TRUE(model.isAvailable());
}

} // namespace
