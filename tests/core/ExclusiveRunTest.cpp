#include "support/QtPrinters.h"

#include "core/ExclusiveRun.h"
#include "core/Sleep.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace parlo::core;
using namespace std::chrono_literals;
using parlo::test::resultOf;
using parlo::test::runUntil;

namespace {

using Runs = ExclusiveRun<QString>;
constexpr Duration never = std::chrono::hours(24 * 365);

// Work whose result the test hands over through `answer`; it records its token and
// ignores cancellation, like a platform call that cannot be stopped.
struct GatedWork {
    OneShot<QString> answer;
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    std::shared_ptr<int> starts = std::make_shared<int>(0);

    Runs::Work work() const
    {
        return [answer = answer, token = token, starts = starts](CancelToken given) -> QCoro::Task<QString> {
            *token = given;
            ++*starts;
            co_return co_await answer;
        };
    }
};

class ExclusiveRunTest : public ::testing::Test {
protected:
    int ends = 0;
    Runs runs{[this] { ++ends; }};

    TaskHandle<QString> start(const GatedWork& gated, Duration limit = never, CancelToken caller = {})
    {
        const QUuid id = QUuid::createUuid();
        return parlo::test::start([this, id, work = gated.work(), limit, caller] {
            return runs.run(id, work, limit, QStringLiteral("timed out"), QStringLiteral("cancelled"), caller);
        });
    }
    bool started() { return runUntil([this] { return runs.active().has_value(); }); }
};

// Runs what is already queued on the main thread (a resumed coroutine goes there).
void settle()
{
    parlo::test::run(yieldToEventLoop());
}

} // namespace

TEST_F(ExclusiveRunTest, FirstOutcomeWinsAndLaterOnesChangeNothing)
{
    struct Row {
        const char* name;
        bool answeredAtOnce; // the work's result is there before the deadline can pass
        Duration limit;
        std::function<void(Runs&, CancellationSource&)> trigger; // after the run started
        QString expected;
    };
    const Row rows[] = {
        // Completion and a zero deadline queue up together: the worker was spawned first.
        {"completion before deadline", true, 0s, {}, "answer"},
        {"deadline", false, 0s, {}, "timed out"},
        {"cancel", false, never, [](Runs& r, CancellationSource&) { r.cancel(); }, "cancelled"},
        {"caller cancelled on another thread", false, never,
         [](Runs&, CancellationSource& caller) { std::thread([caller] { caller.cancel(); }).join(); }, "cancelled"},
        {"finish by the owner", false, never,
         [](Runs& r, CancellationSource&) { EXPECT_TRUE(r.finish(*r.activeId(), QStringLiteral("owner"))); }, "owner"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ends = 0;
        GatedWork gated;
        CancellationSource caller;
        if (row.answeredAtOnce)
            gated.answer.resume(QStringLiteral("answer"));
        auto call = start(gated, row.limit, caller.token());
        if (row.trigger) {
            ASSERT_TRUE(started());
            const QUuid id = *runs.activeId();
            EXPECT_FALSE(runs.finish(QUuid::createUuid(), QStringLiteral("stale"))); // another id
            EXPECT_TRUE(runs.isActive(id));
            row.trigger(runs, caller);
        }
        EXPECT_EQ(resultOf(call), row.expected);
        EXPECT_FALSE(runs.active());
        EXPECT_TRUE(gated.token->isCancelled()); // the work was told to stop

        // Everything that arrives later finds the run gone.
        gated.answer.resume(QStringLiteral("late answer"));
        runs.cancel();
        caller.cancel();
        settle();
        EXPECT_EQ(*gated.starts, 1);
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(ExclusiveRunTest, NewRunEndsThePreviousOne)
{
    GatedWork first;
    auto firstCall = start(first);
    ASSERT_TRUE(started());
    const QUuid firstId = *runs.activeId();

    GatedWork second;
    second.answer.resume(QStringLiteral("second"));
    auto secondCall = start(second);
    EXPECT_EQ(resultOf(firstCall), "cancelled");
    EXPECT_EQ(resultOf(secondCall), "second");
    EXPECT_FALSE(runs.finish(firstId, QStringLiteral("stale")));
    EXPECT_EQ(ends, 2);
    first.answer.resume(QStringLiteral("late")); // lets the first work end
    settle();
}

TEST_F(ExclusiveRunTest, CancelledCallerStartsNoRun)
{
    GatedWork gated;
    CancellationSource caller;
    caller.cancel();
    EXPECT_EQ(resultOf(start(gated, never, caller.token())), "cancelled");
    EXPECT_EQ(*gated.starts, 0);
    EXPECT_EQ(ends, 0);
}

TEST(ExclusiveRun, OwnerDestroyedMidRunReleasesItsCaller)
{
    int ends = 0;
    auto runs = std::make_unique<Runs>([&ends] { ++ends; });
    GatedWork gated;
    CancellationSource caller;
    auto call = parlo::test::start([&runs, work = gated.work(), token = caller.token()] {
        return runs->run(QUuid::createUuid(), work, never, QStringLiteral("timed out"), QStringLiteral("cancelled"), token);
    });
    ASSERT_TRUE(runUntil([&] { return *gated.starts == 1; }));
    runs.reset();
    // The caller's cancellation and the work's answer arrive after the owner is gone.
    std::thread([caller] { caller.cancel(); }).join();
    gated.answer.resume(QStringLiteral("late"));
    EXPECT_EQ(resultOf(call), "cancelled");
    settle();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(gated.token->isCancelled());
}
