#include "session/PhaseTransition.h"

namespace parlo {

std::optional<VoicePhase> transition(VoicePhase phase, PhaseEvent event)
{
    switch (event) {
    case PhaseEvent::recordingRequested:
        return VoicePhase::preparing;
    case PhaseEvent::preparationRequested:
        // Only a free model prepares; a busy one is preparing or using the recogniser already.
        if (phase != VoicePhase::idle)
            return std::nullopt;
        return VoicePhase::preparing;
    case PhaseEvent::microphoneStarted:
        return VoicePhase::recording;
    case PhaseEvent::recordingStopped:
        // Only a running take can stop; a second stop (key and time limit together) is ignored.
        if (phase != VoicePhase::recording)
            return std::nullopt;
        return VoicePhase::finishing;
    case PhaseEvent::resultSettling:
        return VoicePhase::finishing;
    case PhaseEvent::polishingStarted:
        return VoicePhase::polishing;
    case PhaseEvent::translationStarted:
        return VoicePhase::translating;
    case PhaseEvent::pasteStarted:
        return VoicePhase::inserting;
    case PhaseEvent::cancelRequested:
        // Nothing runs while idle, and a paste is too short to interrupt safely.
        if (phase == VoicePhase::idle || phase == VoicePhase::inserting)
            return std::nullopt;
        return VoicePhase::finishing;
    case PhaseEvent::ended:
        return VoicePhase::idle;
    }
    return std::nullopt;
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
