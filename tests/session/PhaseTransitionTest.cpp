#include "session/PhaseTransition.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace parlo;

namespace {

constexpr std::optional<VoicePhase> no = std::nullopt;
constexpr VoicePhase idle = VoicePhase::idle;
constexpr VoicePhase preparing = VoicePhase::preparing;
constexpr VoicePhase recording = VoicePhase::recording;
constexpr VoicePhase finishing = VoicePhase::finishing;
constexpr VoicePhase polishing = VoicePhase::polishing;
constexpr VoicePhase translating = VoicePhase::translating;
constexpr VoicePhase inserting = VoicePhase::inserting;

struct Row {
    PhaseEvent event;
    // From idle, preparing, recording, finishing, polishing, translating, inserting.
    std::array<std::optional<VoicePhase>, 7> to;
};

// Every event from every phase. The events of sessions and operations that set their
// phase whatever came before lead to the same phase from everywhere.
const Row table[] = {
    {PhaseEvent::recordingRequested, {preparing, preparing, preparing, preparing, preparing, preparing, preparing}},
    {PhaseEvent::preparationRequested, {preparing, no, no, no, no, no, no}},
    {PhaseEvent::microphoneStarted, {recording, recording, recording, recording, recording, recording, recording}},
    {PhaseEvent::recordingStopped, {no, no, finishing, no, no, no, no}},
    {PhaseEvent::resultSettling, {finishing, finishing, finishing, finishing, finishing, finishing, finishing}},
    {PhaseEvent::polishingStarted, {polishing, polishing, polishing, polishing, polishing, polishing, polishing}},
    {PhaseEvent::translationStarted,
     {translating, translating, translating, translating, translating, translating, translating}},
    {PhaseEvent::pasteStarted, {inserting, inserting, inserting, inserting, inserting, inserting, inserting}},
    {PhaseEvent::cancelRequested, {no, finishing, finishing, finishing, finishing, finishing, no}},
    {PhaseEvent::ended, {idle, idle, idle, idle, idle, idle, idle}},
};

TEST(PhaseTransition, EveryEventFromEveryPhase)
{
    ASSERT_EQ(std::size(table), allPhaseEvents.size());
    for (std::size_t e = 0; e < std::size(table); ++e) {
        const Row& row = table[e];
        EXPECT_EQ(row.event, allPhaseEvents[e]);
        for (std::size_t p = 0; p < allVoicePhases.size(); ++p) {
            const VoicePhase from = allVoicePhases[p];
            EXPECT_EQ(transition(from, row.event), row.to[p])
                << phaseEventName(row.event) << " from " << voicePhaseName(from);
        }
    }
}

} // namespace
