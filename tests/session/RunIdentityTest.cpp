#include "session/RunIdentity.h"

#include "core/OneShot.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace Qt::StringLiterals;

namespace {

// The owned state a run identity writes through: phase, status and the visual cue.
struct OwnedState : core::ObservableModel {
    StateWriter::Phase phase{this, VoicePhase::idle};
    StateWriter::Status status{this, QString()};
    int visualChanges = 0;
};

} // namespace

namespace parlo::test {

// Only the model builds a run identity; the tests build one over state of their own.
struct RunIdentityProbe {
    static std::unique_ptr<RunIdentity> over(OwnedState& state)
    {
        return std::unique_ptr<RunIdentity>(
            new RunIdentity(state.phase, state.status, [&state] { ++state.visualChanges; }));
    }
};

} // namespace parlo::test

namespace {

using test::RunIdentityProbe;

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
    OwnedState state;
    const std::unique_ptr<RunIdentity> identity = RunIdentityProbe::over(state);
    RunIdentity& run = *identity;
    const QUuid first = run.begin().id();
    EXPECT_TRUE(run.isCurrent(first));
    const QUuid second = run.begin(RunIdentity::Kind::sessionStart).id();
    EXPECT_FALSE(run.isCurrent(first));
    EXPECT_TRUE(run.isCurrent(second));
    EXPECT_EQ(run.current().id(), second);
    EXPECT_TRUE(run.isSessionStart());

    // A preparation after it is no session start, and its cancelled token makes it stale.
    const QUuid third = run.begin().id();
    EXPECT_FALSE(run.isSessionStart());
    core::CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_TRUE(run.isCurrent(third, core::CancelToken()));
    EXPECT_FALSE(run.isCurrent(third, cancelled.token()));
}

TEST(RunIdentity, EndingARunStopsItsWorkButNotTheStepsItLetGo)
{
    OwnedState state;
    const std::unique_ptr<RunIdentity> identity = RunIdentityProbe::over(state);
    RunIdentity& run = *identity;
    const QUuid id = run.begin(RunIdentity::Kind::sessionStart).id();
    core::OneShot<> firstGate;
    core::OneShot<> secondGate;
    bool firstStopped = false;
    bool secondStopped = false;
    const core::TaskHandle<void> first = heldWork(firstGate, firstStopped);
    run.hold(first);
    const core::TaskHandle<void> second = heldWork(secondGate, secondStopped); // the run's next step
    run.hold(second);
    QCoreApplication::processEvents(); // both are waiting now

    const QUuid after = run.end().id();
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

// A run's writes of phase and status land only while it is current: once a newer run
// began, the run ended, or the identity is gone, they are dropped.
TEST(RunIdentity, AStaleRunWritesNothing)
{
    OwnedState state;
    std::unique_ptr<RunIdentity> run = RunIdentityProbe::over(state);
    const parlo::Run first = run->begin();
    first.setStatus(u"first"_s);
    EXPECT_TRUE(first.advancePhase(PhaseEvent::preparationRequested));
    first.notifyVisualChange();
    EXPECT_EQ(state.status.get(), u"first"_s);
    EXPECT_EQ(state.phase.get(), VoicePhase::preparing);
    EXPECT_EQ(state.visualChanges, 1);

    const parlo::Run second = run->begin();
    first.setStatus(u"late"_s);
    first.setStatusSilently(u"late"_s);
    EXPECT_FALSE(first.advancePhase(PhaseEvent::ended));
    first.notifyVisualChange();
    EXPECT_FALSE(first.isCurrent());
    EXPECT_EQ(state.status.get(), u"first"_s);
    EXPECT_EQ(state.phase.get(), VoicePhase::preparing);
    EXPECT_EQ(state.visualChanges, 1);

    // Current but refused by the phase table: the phase stays.
    EXPECT_FALSE(second.advancePhase(PhaseEvent::pasteStarted, StateWriter::Refusal::expected));
    EXPECT_EQ(state.phase.get(), VoicePhase::preparing);

    const parlo::Run quiet = run->end();
    second.setStatus(u"ended"_s);
    EXPECT_EQ(state.status.get(), u"first"_s);
    EXPECT_TRUE(quiet.advancePhase(PhaseEvent::ended));
    EXPECT_EQ(state.phase.get(), VoicePhase::idle);

    run.reset(); // the model is gone
    EXPECT_FALSE(quiet.isCurrent());
    EXPECT_FALSE(quiet.apply([] {}));
    quiet.setStatus(u"after the model"_s);
    EXPECT_EQ(state.status.get(), u"first"_s);
    EXPECT_FALSE(parlo::Run().isCurrent());
}

// The step after a suspension: a write runs only while its run is current and its token
// not cancelled, and a write that answers (an advance) passes its answer on.
TEST(RunIdentity, AGuardedStepRunsOnlyForTheCurrentRun)
{
    OwnedState state;
    std::unique_ptr<RunIdentity> identity = RunIdentityProbe::over(state);
    const parlo::Run first = identity->begin();
    core::CancellationSource source;
    int writes = 0;
    EXPECT_TRUE(first.apply([&] { ++writes; }));
    EXPECT_TRUE(first.apply(source.token(), [&] { ++writes; }));
    EXPECT_TRUE(first.apply([&] { return first.advancePhase(PhaseEvent::preparationRequested); }));
    EXPECT_FALSE(
        first.apply([&] { return first.advancePhase(PhaseEvent::pasteStarted, StateWriter::Refusal::expected); }));
    source.cancel();
    EXPECT_FALSE(first.apply(source.token(), [&] { ++writes; }));
    identity->begin();
    EXPECT_FALSE(first.apply([&] { ++writes; }));
    EXPECT_EQ(writes, 2);

    // Work of the model rather than of a run: it goes on across runs, not after the model.
    const core::LifetimeWatch lifetime = identity->lifetime();
    identity->end();
    EXPECT_TRUE(lifetime.apply([&] { ++writes; }));
    identity.reset();
    EXPECT_FALSE(lifetime.apply([&] { ++writes; }));
    EXPECT_EQ(writes, 3);
}

} // namespace
