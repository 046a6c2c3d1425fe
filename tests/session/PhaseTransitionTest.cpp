/*
 * Checks the phase table transition(from, event) as a whole by trying every phase with every
 * event. An empty result means the event is refused. exits lists what a phase accepts. The tests
 * pin the exits of inserting, idle and recording, which phases accept a cancel, and that only
 * ended returns to idle. They also check that every phase can be reached from idle, and that each
 * feature's sequence of events leads from idle back to idle.
 */
#include "session/PhaseTransition.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <vector>

using namespace parlo;

namespace {

// The events accepted from `from`, each with where it leads.
std::vector<std::pair<PhaseEvent, VoicePhase>> exits(VoicePhase from)
{
    std::vector<std::pair<PhaseEvent, VoicePhase>> found;
    for (const PhaseEvent event : allPhaseEvents) {
        // A refused event gives an empty optional, so it is left out of the list.
        if (const std::optional<VoicePhase> to = transition(from, event))
            found.emplace_back(event, *to);
    }
    return found;
}

TEST(PhaseTransition, OnlyTheEndOfASessionLeavesAPasteAndNothingInterruptsIt)
{
    // Inserting must have exactly one exit, so a paste cannot be cancelled or cut off by another
    // start.
    const auto fromInserting = exits(VoicePhase::inserting);
    ASSERT_EQ(fromInserting.size(), 1u);
    EXPECT_EQ(fromInserting.front(), std::pair(PhaseEvent::ended, VoicePhase::idle));
    // And a paste begins only once a take's text is settled.
    for (const VoicePhase from : allVoicePhases)
        EXPECT_EQ(transition(from, PhaseEvent::pasteStarted).has_value(), from == VoicePhase::finishing)
            << voicePhaseName(from);
}

TEST(PhaseTransition, AFreeModelLeavesIdleOnlyToStartSomethingAndAnythingEndsInIdle)
{
    // The four events that start work from idle.
    const std::set<PhaseEvent> starts{PhaseEvent::recordingRequested, PhaseEvent::preparationRequested,
                                      PhaseEvent::polishingStarted, PhaseEvent::translationStarted};
    std::set<PhaseEvent> fromIdle;
    // Each start accepted from idle must actually leave idle.
    for (const auto& [event, to] : exits(VoicePhase::idle)) {
        if (event == PhaseEvent::ended)
            continue; // ending what is over changes nothing
        fromIdle.insert(event);
        EXPECT_NE(to, VoicePhase::idle) << phaseEventName(event);
    }
    EXPECT_EQ(fromIdle, starts);
    // Nothing starts while the model is busy.
    for (const VoicePhase from : allVoicePhases) {
        if (from == VoicePhase::idle)
            continue;
        // While busy, both a recording request and a preparation request are refused.
        EXPECT_FALSE(transition(from, PhaseEvent::recordingRequested)) << voicePhaseName(from);
        EXPECT_FALSE(transition(from, PhaseEvent::preparationRequested)) << voicePhaseName(from);
    }
    // Ended is accepted from every phase, idle included, and always leads to idle.
    for (const VoicePhase from : allVoicePhases)
        EXPECT_EQ(transition(from, PhaseEvent::ended), VoicePhase::idle) << voicePhaseName(from);
}

TEST(PhaseTransition, RecordingIsEnteredOnlyFromAStartAndLeftOnlyByStoppingOrCancelling)
{
    for (const VoicePhase from : allVoicePhases) {
        for (const auto& [event, to] : exits(from)) {
            // Any rule that leads into recording must be microphoneStarted from preparing.
            if (to == VoicePhase::recording) {
                EXPECT_EQ(event, PhaseEvent::microphoneStarted);
                EXPECT_EQ(from, VoicePhase::preparing);
            }
        }
    }
    std::set<PhaseEvent> fromRecording;
    for (const auto& [event, to] : exits(VoicePhase::recording))
        fromRecording.insert(event);
    // Recording's exits must be exactly these three events.
    EXPECT_EQ(fromRecording, (std::set{PhaseEvent::recordingStopped, PhaseEvent::cancelRequested, PhaseEvent::ended}));
}

TEST(PhaseTransition, CancellingIsRefusedOnlyWhereNothingRunsOrAPasteIsUnderWay)
{
    for (const VoicePhase from : allVoicePhases) {
        // Every phase except idle and inserting accepts a cancel.
        const bool cancellable = from != VoicePhase::idle && from != VoicePhase::inserting;
        EXPECT_EQ(transition(from, PhaseEvent::cancelRequested).has_value(), cancellable) << voicePhaseName(from);
    }
    // Escape cancels a subset of these (recording ends by its own key).
    for (const VoicePhase phase : abortablePhases)
        EXPECT_TRUE(transition(phase, PhaseEvent::cancelRequested)) << voicePhaseName(phase);
}

// Only `ended` frees the model, and every phase is reached from idle by accepted events
// and can be cancelled or ended back to idle: a rule that leads to a phase no start
// reaches, or into a phase with no way out, breaks it.
TEST(PhaseTransition, OnlyEndedFreesTheModelAndEveryPhaseIsReachedFromIdle)
{
    // Any rule whose result is idle must be triggered by ended, whatever phase it starts from.
    for (const PhaseEvent event : allPhaseEvents) {
        for (const VoicePhase from : allVoicePhases) {
            const auto to = transition(from, event);
            if (to && *to == VoicePhase::idle) {
                EXPECT_EQ(event, PhaseEvent::ended) << phaseEventName(event) << " from " << voicePhaseName(from);
            }
        }
    }
    // Reachability is grown to a fixed point: each pass adds the targets of every accepted event
    // until a pass adds nothing.
    std::set<VoicePhase> reached{VoicePhase::idle};
    for (bool grew = true; grew;) {
        grew = false;
        // The loop walks a copy, because inserting into the set being iterated would upset the
        // iteration.
        for (const VoicePhase from : std::set<VoicePhase>(reached)) {
            for (const PhaseEvent event : allPhaseEvents) {
                if (const auto to = transition(from, event))
                    grew |= reached.insert(*to).second;
            }
        }
    }
    // Every phase must be in the reached set; a phase no start leads to fails here.
    for (const VoicePhase phase : allVoicePhases)
        EXPECT_TRUE(reached.contains(phase)) << voicePhaseName(phase) << " is never reached";
}

// The ways through a session that the features take, each accepted step by step.
TEST(PhaseTransition, EveryFeaturesPathIsAccepted)
{
    using E = PhaseEvent;
    // Each path is a feature's full sequence of events, starting from idle.
    const std::vector<std::pair<const char*, std::vector<E>>> paths{
        {"dictation pasted",
         {E::recordingRequested, E::microphoneStarted, E::recordingStopped, E::polishingStarted, E::resultSettling,
          E::pasteStarted, E::ended}},
        {"nothing recognised",
         {E::recordingRequested, E::microphoneStarted, E::recordingStopped, E::resultSettling, E::ended}},
        {"spoken translate command",
         {E::recordingRequested, E::microphoneStarted, E::recordingStopped, E::translationStarted, E::ended}},
        {"cancelled while polishing",
         {E::recordingRequested, E::microphoneStarted, E::recordingStopped, E::polishingStarted, E::cancelRequested,
          E::ended}},
        {"start cancelled", {E::recordingRequested, E::cancelRequested, E::ended}},
        {"preparation", {E::preparationRequested, E::ended}},
        {"typed text or adopted row", {E::polishingStarted, E::ended}},
        {"selection translated", {E::translationStarted, E::ended}},
    };
    for (const auto& [name, events] : paths) {
        VoicePhase phase = VoicePhase::idle;
        for (const E event : events) {
            // Every step must be accepted; the message names the event and the phase it was
            // refused from.
            const std::optional<VoicePhase> to = transition(phase, event);
            ASSERT_TRUE(to) << name << ": " << phaseEventName(event) << " from " << voicePhaseName(phase);
            phase = *to;
        }
        // Every path must finish back in idle.
        EXPECT_EQ(phase, VoicePhase::idle) << name;
    }
}

} // namespace
