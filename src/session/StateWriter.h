#pragma once

#include "core/Observable.h"
#include "session/PhaseTransition.h"
#include "session/VoicePhase.h"

#include <QString>

#include <functional>

namespace parlo {

class Run;
class RunIdentity;

// The one writer of the model's owned session state: `phase`, which moves only as the
// phase table allows, and the `status` line, with the cue that what the shell shows
// (status item, HUD, glow) changed. Only the run identity builds it (over the model's two
// fields) and keeps it; everyone, the model included, writes through a Run of the run
// identity, whose writes happen only while that run is current.
//
// Main thread only.
class StateWriter {
public:
    using Phase = core::OwnedPublished<VoicePhase, StateWriter>;
    using Status = core::OwnedPublished<QString, StateWriter>;

    // Whether a refused event is a fault worth a warning, or an answer the caller expects
    // (a second stop, a press while busy).
    enum class Refusal { warns, expected };

    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

private:
    friend class Run;
    friend class RunIdentity;
    StateWriter(Phase& phase, Status& status, std::function<void()> visualChanged);

    // Moves the phase where `transition` leads for `event` (the one way the phase changes).
    // An event the table does not allow from the current phase is refused: false, and the
    // phase stays. `ended` is allowed from every phase.
    [[nodiscard]] bool advancePhase(PhaseEvent event, Refusal refusal = Refusal::warns);
    void setStatus(const QString& text) { status_.set(text); }
    void setStatusSilently(const QString& text) { status_.setSilently(text); }
    // Phase, status or result changed as the shell shows them.
    void notifyVisualChange() { visualChanged_(); }

    Phase& phase_;
    Status& status_;
    std::function<void()> visualChanged_;
};

} // namespace parlo
