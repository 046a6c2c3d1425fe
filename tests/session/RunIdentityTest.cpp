#include "session/RunIdentity.h"

#include "core/OneShot.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Work held for a run until the test lets it end; says whether it was asked to stop.
core::TaskHandle<void> heldWork(core::OneShot<> gate, bool& stopped)
{
    return core::spawn([gate, &stopped](core::CancelToken token) -> QCoro::Task<void> {
        co_await gate;
        stopped = token.isCancelled();
    });
}

TEST(RunIdentity, ANewRunMakesEveryEarlierOneStale)
{
    RunIdentity run;
    const QUuid first = run.begin();
    EXPECT_TRUE(run.isCurrent(first));
    const QUuid second = run.begin(RunIdentity::Kind::sessionStart);
    EXPECT_FALSE(run.isCurrent(first));
    EXPECT_TRUE(run.isCurrent(second));
    EXPECT_EQ(run.current(), second);
    EXPECT_TRUE(run.isSessionStart());

    // A preparation after it is no session start, and its cancelled token makes it stale.
    const QUuid third = run.begin();
    EXPECT_FALSE(run.isSessionStart());
    core::CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_TRUE(run.isCurrent(third, core::CancelToken()));
    EXPECT_FALSE(run.isCurrent(third, cancelled.token()));
}

TEST(RunIdentity, EndingARunStopsItsWorkButNotTheStepsItLetGo)
{
    RunIdentity run;
    const QUuid id = run.begin(RunIdentity::Kind::sessionStart);
    core::OneShot<> firstGate;
    core::OneShot<> secondGate;
    bool firstStopped = false;
    bool secondStopped = false;
    const core::TaskHandle<void> first = heldWork(firstGate, firstStopped);
    run.hold(first);
    const core::TaskHandle<void> second = heldWork(secondGate, secondStopped); // the run's next step
    run.hold(second);
    QCoreApplication::processEvents(); // both are waiting now

    const QUuid after = run.end();
    EXPECT_FALSE(run.isCurrent(id));
    EXPECT_FALSE(run.isSessionStart());
    EXPECT_TRUE(run.isCurrent(after)); // until the next run begins
    firstGate.resume();
    secondGate.resume();
    test::resultOf(first);
    test::resultOf(second);
    EXPECT_FALSE(firstStopped);
    EXPECT_TRUE(secondStopped);

    run.begin();
    EXPECT_FALSE(run.isCurrent(after));
}

} // namespace
