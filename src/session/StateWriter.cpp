/*
 * Implements the checked phase move: advancePhase asks the transition table for the next phase and
 * writes it only when the table gives one.
 */
#include "session/StateWriter.h"

#include "session/Logging.h"

#include <utility>

namespace parlo {

StateWriter::StateWriter(Phase& phase, Status& status, std::function<void()> visualChanged)
    : phase_(phase)
    , status_(status)
    , visualChanged_(std::move(visualChanged))
{
}

bool StateWriter::advancePhase(PhaseEvent event, Refusal refusal)
{
    const VoicePhase from = phase_.get();
    const std::optional<VoicePhase> to = transition(from, event);
    // The Refusal argument only chooses between a warning and a debug log; the caller gets false
    // either way.
    if (!to) {
        // A caller out of step with the session: the phase stays where it is.
        if (refusal == Refusal::warns)
            qCWarning(sessionLog, "phase %s: %s refused", voicePhaseName(from), phaseEventName(event));
        else
            qCDebug(sessionLog, "phase %s: %s not taken", voicePhaseName(from), phaseEventName(event));
        return false;
    }
    qCDebug(sessionLog, "phase %s, %s: %s", voicePhaseName(from), phaseEventName(event), voicePhaseName(*to));
    // Written with set rather than setSilently, so each accepted move is published.
    phase_.set(*to);
    return true;
}

} // namespace parlo
