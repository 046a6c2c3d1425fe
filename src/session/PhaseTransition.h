#pragma once

#include "session/VoicePhase.h"

#include <array>
#include <cstdint>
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

// The phase `event` leads to from `phase`; nothing when the event does not apply there
// (the phase stays). Every change of the session's phase is decided here.
std::optional<VoicePhase> transition(VoicePhase phase, PhaseEvent event);

// The event's name in logs.
const char* phaseEventName(PhaseEvent event);

} // namespace parlo
