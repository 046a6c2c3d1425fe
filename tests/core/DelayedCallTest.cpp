/*
 * Checks DelayedCall: a new schedule replaces a pending one, a callback runs once after its delay,
 * and cancel or destroying the object drops a pending callback.
 */
#include "core/DelayedCall.h"
#include "core/Sleep.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace parlo::core;
using namespace std::chrono_literals;
using parlo::test::run;

namespace {

TEST(DelayedCall, RunsOnceAfterItsDelayUnlessReplacedOrCancelled)
{
    ScopedVirtualTime virtualTime;
    QStringList calls;
    DelayedCall call;
    call.schedule(1s, [&] { calls << QStringLiteral("first"); });
    run(sleepFor(500ms));
    call.schedule(1s, [&] { calls << QStringLiteral("second"); }); // replaces the first
    EXPECT_TRUE(call.isPending());
    // The second call was scheduled at 500 ms with a 1 s delay, so it is due at 1500 ms. After 900
    // ms more the clock is at 1400 ms and nothing has run. The next 200 ms crosses 1500 ms.
    run(sleepFor(900ms));
    EXPECT_TRUE(calls.isEmpty());
    run(sleepFor(200ms));
    EXPECT_EQ(calls, QStringList{QStringLiteral("second")});
    EXPECT_FALSE(call.isPending());

    call.schedule(1s, [&] { calls << QStringLiteral("cancelled"); });
    call.cancel();
    EXPECT_FALSE(call.isPending());
    auto gone = std::make_unique<DelayedCall>();
    gone->schedule(1s, [&] { calls << QStringLiteral("destroyed"); });
    gone.reset();
    run(sleepFor(2s));
    // Only "second" was recorded, so neither the cancelled callback nor the destroyed object's
    // callback ever ran.
    EXPECT_EQ(calls.size(), 1);
}

} // namespace
