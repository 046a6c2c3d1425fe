#pragma once

#include "session/VoicePhase.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace parlo {

// What moves the session from one phase to the next.
enum class PhaseEvent : std::uint8_t {
    recordingRequested, // a press starts a session: the microphone and the recogniser get ready
    preparationRequested, // the recogniser is prepared on its own (no session)
    microphoneStarted, // the take is being recorded
    recordingStopped, // the take ends and its text is being settled
    resultSettling, // a finished text is put in place (before delivery or as the end result)
    polishingStarted, // a text goes to the polisher (dictation, reply draft, typed text, adopted comparison)
    translationStarted,
    pasteStarted,
    cancelRequested,
    ended, // done, failed, cancelled or prepared: the model is free again
};

inline constexpr std::array<PhaseEvent, 10> allPhaseEvents{
    PhaseEvent::recordingRequested, PhaseEvent::preparationRequested,
    PhaseEvent::microphoneStarted,  PhaseEvent::recordingStopped,
    PhaseEvent::resultSettling,     PhaseEvent::polishingStarted,
    PhaseEvent::translationStarted, PhaseEvent::pasteStarted,
    PhaseEvent::cancelRequested,    PhaseEvent::ended};

// A set of phases, a bit per phase.
class PhaseSet {
public:
    constexpr PhaseSet(std::initializer_list<VoicePhase> phases)
    {
        for (const VoicePhase phase : phases)
            bits_ |= bit(phase);
    }
    static constexpr PhaseSet every()
    {
        PhaseSet all{};
        for (const VoicePhase phase : allVoicePhases)
            all.bits_ |= bit(phase);
        return all;
    }
    constexpr bool contains(VoicePhase phase) const { return (bits_ & bit(phase)) != 0; }

private:
    static constexpr std::uint8_t bit(VoicePhase phase) { return std::uint8_t(1u << unsigned(phase)); }
    std::uint8_t bits_ = 0;
};

// What an event may do: the phases it may come from and the one it leads to.
struct PhaseRule {
    PhaseEvent event;
    PhaseSet from;
    VoicePhase to;
};

// The session's phase table, one rule per event (in the order of allPhaseEvents).
inline constexpr std::array<PhaseRule, 10> phaseRules{{
    {PhaseEvent::recordingRequested, {VoicePhase::idle}, VoicePhase::preparing},
    // Only a free model prepares; a busy one is preparing or using the recogniser already.
    {PhaseEvent::preparationRequested, {VoicePhase::idle}, VoicePhase::preparing},
    {PhaseEvent::microphoneStarted, {VoicePhase::preparing}, VoicePhase::recording},
    // Only a running take can stop; a second stop (key and time limit together) is refused.
    {PhaseEvent::recordingStopped, {VoicePhase::recording}, VoicePhase::finishing},
    // After the recogniser (no text to polish) or after the polisher.
    {PhaseEvent::resultSettling, {VoicePhase::finishing, VoicePhase::polishing}, VoicePhase::finishing},
    // A dictation's text, or outside any take: typed text and an adopted comparison row.
    {PhaseEvent::polishingStarted, {VoicePhase::idle, VoicePhase::finishing}, VoicePhase::polishing},
    // Selected or pasted English, or a spoken translate command at the end of a take.
    {PhaseEvent::translationStarted, {VoicePhase::idle, VoicePhase::finishing}, VoicePhase::translating},
    {PhaseEvent::pasteStarted, {VoicePhase::finishing}, VoicePhase::inserting},
    // Nothing runs while idle, and a paste is too short to interrupt safely.
    {PhaseEvent::cancelRequested,
     {VoicePhase::preparing, VoicePhase::recording, VoicePhase::finishing, VoicePhase::polishing,
      VoicePhase::translating},
     VoicePhase::finishing},
    // From anywhere: ending what is already over changes nothing but is no fault.
    {PhaseEvent::ended, PhaseSet::every(), VoicePhase::idle},
}};

// The phase `event` leads to from `phase`; nothing when the table does not let it come
// from there (the phase stays). Every change of the session's phase is decided here.
std::optional<VoicePhase> transition(VoicePhase phase, PhaseEvent event);

// The event's name in logs.
const char* phaseEventName(PhaseEvent event);

} // namespace parlo
