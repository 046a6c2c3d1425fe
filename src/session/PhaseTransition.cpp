/*
 * Applies the phase table. transition looks up an event's rule by the event's position and answers
 * the rule's target only when the current phase is in its from set. phaseEventName gives each
 * event a label for logs.
 */
#include "session/PhaseTransition.h"

namespace parlo {

namespace {

constexpr bool oneRulePerEventInOrder()
{
    for (std::size_t i = 0; i < allPhaseEvents.size(); ++i) {
        if (phaseRules[i].event != allPhaseEvents[i])
            return false;
    }
    return true;
}
// This is checked at compile time because transition indexes phaseRules by the event's enum value;
// a rule out of order would apply another event's phases.
static_assert(oneRulePerEventInOrder(), "phaseRules holds one rule per event, in the order of allPhaseEvents");

} // namespace

std::optional<VoicePhase> transition(VoicePhase phase, PhaseEvent event)
{
    const PhaseRule& rule = phaseRules[std::size_t(event)];
    if (!rule.from.contains(phase))
        return std::nullopt;
    return rule.to;
}

const char* phaseEventName(PhaseEvent event)
{
    switch (event) {
    case PhaseEvent::recordingRequested:
        return "recording requested";
    case PhaseEvent::preparationRequested:
        return "preparation requested";
    case PhaseEvent::microphoneStarted:
        return "microphone started";
    case PhaseEvent::recordingStopped:
        return "recording stopped";
    case PhaseEvent::resultSettling:
        return "result settling";
    case PhaseEvent::polishingStarted:
        return "polishing started";
    case PhaseEvent::translationStarted:
        return "translation started";
    case PhaseEvent::pasteStarted:
        return "paste started";
    case PhaseEvent::cancelRequested:
        return "cancel requested";
    case PhaseEvent::ended:
        return "ended";
    }
    return "?";
}

} // namespace parlo
