#include "core/Background.h"
#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Lifetime.h"
#include "core/MainThread.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "core/Timeout.h"
#include "support/Async.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace parlo::core;
using namespace std::chrono_literals;

namespace {

using parlo::test::run;

class AsyncToolkit : public ::testing::Test {
protected:
    ScopedTimeScale fast{0.001}; // a 12 s limit takes 12 ms
};

} // namespace

TEST_F(AsyncToolkit, SpawnedBodyStartsOnlyAfterTheHandleIsStored)
{
    // A run stores its task handle in a pending record before the task may look at it.
    struct Pending {
        TaskHandle<int> task;
    } pending;
    bool sawHandle = false;
    pending.task = spawn([&]() -> QCoro::Task<int> {
        sawHandle = static_cast<bool>(pending.task);
        co_return 7;
    });
    EXPECT_FALSE(pending.task.isFinished());
    EXPECT_EQ(run([](TaskHandle<int> t) -> QCoro::Task<int> { co_return co_await t; }(pending.task)), 7);
    EXPECT_TRUE(sawHandle);
    EXPECT_TRUE(pending.task.isFinished());
}

TEST_F(AsyncToolkit, SeveralAwaitersShareOneResult)
{
    int bodyRuns = 0;
    auto task = spawn([&]() -> QCoro::Task<QString> {
        ++bodyRuns;
        co_await sleepFor(10ms);
        co_return QStringLiteral("整文");
    });
    auto both = [](TaskHandle<QString> t) -> QCoro::Task<QString> {
        auto first = spawn([t]() -> QCoro::Task<QString> { co_return co_await t; });
        const QString second = co_await t;
        co_return (co_await first) + second;
    };
    EXPECT_EQ(run(both(task)), QStringLiteral("整文整文"));
    EXPECT_EQ(bodyRuns, 1);
    // Awaiting a finished task answers at once.
    EXPECT_EQ(run([](TaskHandle<QString> t) -> QCoro::Task<QString> { co_return co_await t; }(task)), QStringLiteral("整文"));
}

TEST_F(AsyncToolkit, CancelledSleepWakesEarlyAndSaysSo)
{
    std::optional<ScopedVirtualTime> virtualTime(std::in_place);
    auto task = spawn([](CancelToken token) -> QCoro::Task<bool> { co_return co_await sleepFor(3600s, token); });
    auto check = [](TaskHandle<bool> t) -> QCoro::Task<bool> {
        co_await sleepFor(5ms);
        t.cancel();
        co_return co_await t;
    };
    const auto before = Clock::now();
    EXPECT_FALSE(run(check(task)));
    EXPECT_EQ(Clock::now() - before, 5ms); // woken by the cancellation, not by the hour
    EXPECT_TRUE(task.isCancelled());
    virtualTime.reset();
    // A sleep with an already cancelled token does not start.
    CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_FALSE(run(sleepFor(1ms, cancelled.token())));
    EXPECT_TRUE(run(sleepFor(1ms)));
}

TEST_F(AsyncToolkit, CancellationReachesChildrenThatOptedIn)
{
    CancellationSource parent;
    CancellationSource child(parent.token());
    CancellationSource unrelated;
    int handlerRuns = 0;
    auto registration = child.token().onCancel([&] { ++handlerRuns; });
    parent.cancel();
    parent.cancel();
    EXPECT_TRUE(child.isCancelled());
    EXPECT_FALSE(unrelated.isCancelled());
    EXPECT_EQ(handlerRuns, 1);
    // A handler registered after cancellation runs at once; a removed one never runs.
    int late = 0;
    auto lateRegistration = child.token().onCancel([&] { ++late; });
    EXPECT_EQ(late, 1);
    CancellationSource other;
    int removed = 0;
    { auto r = other.token().onCancel([&] { ++removed; }); }
    other.cancel();
    EXPECT_EQ(removed, 0);

    // A task spawned under a parent token sees the parent's cancellation.
    CancellationSource session;
    auto task = spawn([](CancelToken token) -> QCoro::Task<bool> { co_return co_await sleepFor(3600s, token); }, session.token());
    session.cancel();
    EXPECT_FALSE(run([](TaskHandle<bool> t) -> QCoro::Task<bool> { co_return co_await t; }(task)));
}

TEST_F(AsyncToolkit, TimeoutRaceOrdering)
{
    // The operation answers first.
    auto quick = run(withTimeout(12s, [](CancelToken) -> QCoro::Task<int> { co_return 1; }));
    EXPECT_TRUE(quick.finished());
    EXPECT_EQ(quick.value, 1);

    // The limit passes first; the operation is told to stop and its late answer is dropped.
    std::atomic<bool> operationSawCancel = false;
    auto slow = run(withTimeout(12s, [&](CancelToken token) -> QCoro::Task<int> {
        co_await sleepFor(60s, token);
        operationSawCancel = token.isCancelled();
        co_return 2;
    }));
    EXPECT_TRUE(slow.timedOut());
    EXPECT_FALSE(slow.value.has_value());
    run(sleepFor(100ms));
    EXPECT_TRUE(operationSawCancel);

    // The caller is cancelled while both wait.
    CancellationSource caller;
    auto cancelSoon = spawn([caller]() -> QCoro::Task<void> {
        co_await sleepFor(1s);
        caller.cancel();
    });
    auto cancelled = run(withTimeout(12s, [](CancelToken token) -> QCoro::Task<int> {
        co_await sleepFor(60s, token);
        co_return 3;
    }, caller.token()));
    EXPECT_TRUE(cancelled.cancelled());

    // An answer that arrived before the caller's cancellation still wins: the cancel
    // below runs in a later event-loop turn than the answer, before the caller resumes.
    CancellationSource late;
    auto answeredFirst = run(withTimeout(12s, [late](CancelToken) -> QCoro::Task<int> {
        postToMain([late] { late.cancel(); });
        co_return 4;
    }, late.token()));
    EXPECT_TRUE(late.isCancelled());
    EXPECT_TRUE(answeredFirst.finished());
    EXPECT_EQ(answeredFirst.value, 4);

    // An exception of the operation reaches the caller.
    EXPECT_THROW(run(withTimeout(12s, [](CancelToken) -> QCoro::Task<int> {
        throw std::runtime_error("device");
        co_return 0;
    })), std::runtime_error);
}

TEST_F(AsyncToolkit, OneShotResumesExactlyOnceUnderAThreadRace)
{
    for (int round = 0; round < 200; ++round) {
        OneShot<int> once;
        std::atomic<int> winners = 0;
        std::atomic<bool> go = false;
        std::vector<std::thread> racers;
        for (int i = 1; i <= 4; ++i) {
            racers.emplace_back([&, i] {
                while (!go.load()) { }
                if (once.resume(i))
                    ++winners;
            });
        }
        int resumptions = 0;
        auto waiter = [&]() -> QCoro::Task<int> {
            const int v = co_await once;
            ++resumptions;
            co_return v;
        };
        auto pending = waiter();
        go = true;
        for (auto& t : racers)
            t.join();
        const int value = run(std::move(pending));
        ASSERT_EQ(winners.load(), 1);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 4);
        ASSERT_EQ(resumptions, 1);
        ASSERT_FALSE(once.resume(99));
    }
}

TEST_F(AsyncToolkit, ResumptionIsAlwaysOnTheMainThreadAndNeverInline)
{
    OneShot<int> once;
    bool resumed = false;
    auto waiter = [&]() -> QCoro::Task<Qt::HANDLE> {
        co_await once;
        resumed = true;
        co_return QThread::currentThreadId();
    };
    auto pending = waiter();
    once.resume(1);
    EXPECT_FALSE(resumed); // the resumer's call returns before the waiter continues
    EXPECT_EQ(run(std::move(pending)), QThread::currentThreadId());
}

TEST_F(AsyncToolkit, BlockingWorkRunsOffTheMainThread)
{
    const auto mainThread = QThread::currentThreadId();
    auto where = run(onDedicatedThread([] { return QThread::currentThreadId(); }));
    EXPECT_NE(where, mainThread);
    EXPECT_EQ(run(inBackground([] { return 6 * 7; })), 42);

    // A hung device open raced with a 4 s limit gives up; its thread alone stays held.
    // The thread outlives this test: it shares the flag instead of borrowing it.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    auto raced = run(withTimeout(4s, [release](CancelToken) -> QCoro::Task<int> {
        // Named before co_await (g++ 12 destroys a closure temporary there twice).
        auto hungOpen = [release] {
            while (!release->load())
                std::this_thread::sleep_for(1ms);
            return 1;
        };
        co_return co_await onDedicatedThread(std::move(hungOpen));
    }));
    EXPECT_TRUE(raced.timedOut());
    release->store(true);

    EXPECT_THROW(run(inBackground([]() -> int { throw std::runtime_error("parse"); })), std::runtime_error);
}

// A call on a thread of its own that its caller stops waiting for: the caller ends with
// nothing as soon as it is cancelled (at exit, by draining the queue), and the answer
// that comes later is dropped.
TEST_F(AsyncToolkit, ACancelledWaitForAThreadEndsWithoutItsAnswer)
{
    const auto release = std::make_shared<std::atomic<bool>>(false);
    const auto answered = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::optional<int>> got;
    CancellationSource owner;
    auto waiting = spawn(
        [release, answered, &got](CancelToken token) -> QCoro::Task<void> {
            auto hung = [release, answered] {
                while (!release->load())
                    std::this_thread::sleep_for(1ms);
                answered->store(true);
                return 7;
            };
            got = co_await onDedicatedThread(std::move(hung), token);
        },
        owner.token());
    QCoreApplication::processEvents(); // the call has begun
    ASSERT_FALSE(waiting.isFinished());

    owner.cancel();
    drainMainThreadWork();
    EXPECT_TRUE(waiting.isFinished());
    EXPECT_EQ(got, std::make_optional(std::optional<int>())); // ended, without an answer
    release->store(true);
    ASSERT_TRUE(parlo::test::runUntil([&] { return answered->load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::make_optional(std::optional<int>())); // the late answer is dropped

    // Not cancelled, it resumes with the answer; cancelled before, it does not start.
    EXPECT_EQ(run(onDedicatedThread([] { return 6 * 7; }, CancelToken())), std::optional(42));
    bool started = false;
    EXPECT_EQ(run(onDedicatedThread(
                  [&started] {
                      started = true;
                      return 1;
                  },
                  owner.token())),
              std::nullopt);
    EXPECT_FALSE(started);
}

TEST_F(AsyncToolkit, OwnerDestroyedWhileSuspendedIsNotTouched)
{
    struct Owner {
        LifetimeGuard lifetime;
        int writes = 0;
        TaskHandle<bool> startWork()
        {
            auto alive = lifetime.watch();
            return spawn([this, alive]() -> QCoro::Task<bool> {
                co_await sleepFor(20ms);
                if (!alive)
                    co_return false; // owner gone: drop the result
                ++writes;
                co_return true;
            });
        }
    };
    auto owner = std::make_unique<Owner>();
    auto task = owner->startWork();
    owner.reset();
    EXPECT_FALSE(run([](TaskHandle<bool> t) -> QCoro::Task<bool> { co_return co_await t; }(task)));

    Owner kept;
    auto keptTask = kept.startWork();
    EXPECT_TRUE(run([](TaskHandle<bool> t) -> QCoro::Task<bool> { co_return co_await t; }(keptTask)));
    EXPECT_EQ(kept.writes, 1);
}

TEST_F(AsyncToolkit, DrainingAtShutdownEndsCoroutinesCancelledAfterTheLoop)
{
    // A body waits on a child task, which waits on a sleep; the owner cancels both as
    // it goes away, after the event loop has ended. Every resumption is queued: only
    // draining the queue lets the frames run to their end and be freed.
    struct Frame {
        int& alive;
        explicit Frame(int& count) : alive(count) { ++alive; }
        ~Frame() { --alive; }
    };
    int alive = 0;
    bool ended = false;
    CancellationSource owner;
    auto task = spawn(
        [&alive, &ended](CancelToken token) -> QCoro::Task<void> {
            const Frame frame(alive);
            auto child = spawn(
                [&alive](CancelToken childToken) -> QCoro::Task<bool> {
                    const Frame childFrame(alive);
                    co_return co_await sleepFor(3600s, childToken);
                },
                token);
            co_await child;
            ended = true;
        },
        owner.token());
    ASSERT_TRUE(parlo::test::runUntil([&] { return alive == 2; }));

    owner.cancel();
    EXPECT_EQ(alive, 2); // the resumptions wait in the queue
    drainMainThreadWork();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(task.isFinished());

    // A body that only starts during the drain has no timer left to wake it: its sleep
    // ends at once, as if cancelled. Afterwards sleeps are as before.
    bool lateSlept = true;
    auto late = spawn([&lateSlept]() -> QCoro::Task<void> { lateSlept = co_await sleepFor(3600s); });
    drainMainThreadWork();
    EXPECT_FALSE(lateSlept);
    EXPECT_TRUE(late.isFinished());
    EXPECT_TRUE(run(sleepFor(1ms)));
}

TEST(VirtualTime, QueuedWorkFinishesBeforeTimeMovesAndSleepsEndInOrder)
{
    // Hours of sleep take no real time: `run` would give up after 30 s otherwise.
    ScopedVirtualTime virtualTime;
    const auto start = Clock::now();
    QStringList order;
    // A thousand turns of work take no logical time, however slow the machine: a
    // limit of one nanosecond does not cut them short.
    auto busy = withTimeout(1ns, [&order](CancelToken) -> QCoro::Task<void> {
        for (int turn = 0; turn < 1000; ++turn)
            co_await yieldToEventLoop();
        order.append(QStringLiteral("busy"));
    });
    auto later = spawn([&order]() -> QCoro::Task<void> {
        co_await sleepFor(2h);
        order.append(QStringLiteral("2h"));
    });
    auto sooner = spawn([&order]() -> QCoro::Task<void> {
        co_await sleepFor(1h);
        order.append(QStringLiteral("1h"));
    });
    EXPECT_TRUE(run(std::move(busy)).finished());
    run([](TaskHandle<void> a, TaskHandle<void> b) -> QCoro::Task<void> {
        co_await a;
        co_await b;
    }(later, sooner));
    EXPECT_EQ(order, (QStringList{QStringLiteral("busy"), QStringLiteral("1h"), QStringLiteral("2h")}));
    EXPECT_EQ(Clock::now() - start, 2h);

    // A cancelled sleep does not move time.
    CancellationSource cancelled;
    auto endless = spawn([token = cancelled.token()]() -> QCoro::Task<bool> { co_return co_await sleepFor(24h, token); });
    cancelled.cancel();
    EXPECT_FALSE(run([](TaskHandle<bool> t) -> QCoro::Task<bool> { co_return co_await t; }(endless)));
    EXPECT_EQ(Clock::now() - start, 2h);
}

TEST(Clock, ScaleShrinksWaitsAndKeepsLogicalTime)
{
    const auto before = Clock::now();
    const auto realBefore = std::chrono::steady_clock::now();
    {
        ScopedTimeScale fast(0.001);
        EXPECT_TRUE(run(sleepFor(60s), 120'000)); // 60 ms
        EXPECT_EQ(Clock::toRealMilliseconds(1200ms), 2); // 1.2 ms rounds up
    }
    // Half of what the wait takes unscaled: room for any load.
    EXPECT_LT(std::chrono::steady_clock::now() - realBefore, 30s);
    EXPECT_GE(Clock::now() - before, 60s); // logical time moved by the logical wait
    EXPECT_EQ(Clock::timeScale(), 1.0);
    EXPECT_EQ(seconds(1.5), 1500ms);
}
