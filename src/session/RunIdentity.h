#pragma once

#include "core/Cancellation.h"
#include "core/Task.h"
#include "session/PhaseTransition.h"
#include "session/StateWriter.h"

#include <QUuid>

#include <memory>
#include <optional>

namespace parlo {

namespace detail {
// What the run identity shares with its guards; gone with the identity.
struct RunRecord {
    QUuid current = QUuid::createUuid();
    std::optional<QUuid> sessionStart;
    StateWriter* writer = nullptr;
};
} // namespace detail

// The guard of one run: its id, whether it still owns the model's work, and the run's
// writes of the model's owned state (phase and status), which happen only while the run
// is current. Once a newer run began, the run ended or the model is gone, they are
// dropped, so a late continuation cannot overwrite what a newer run shows. Cheap to
// copy; coroutines keep it across their suspensions.
class Run {
public:
    Run() = default; // no run: never current, writes nothing

    const QUuid& id() const { return id_; }
    bool isCurrent() const;
    // Current, and the work's own token not cancelled.
    bool isCurrent(const core::CancelToken& token) const { return isCurrent() && !token.isCancelled(); }

    void setStatus(const QString& text) const;
    void setStatusSilently(const QString& text) const;
    // False when the run is stale or the phase table refuses the event (the phase stays).
    [[nodiscard]] bool advancePhase(PhaseEvent event,
                                    StateWriter::Refusal refusal = StateWriter::Refusal::warns) const;
    void notifyVisualChange() const;

private:
    friend class RunIdentity;
    Run(std::weak_ptr<const detail::RunRecord> record, QUuid id)
        : record_(std::move(record))
        , id_(id)
    {
    }
    // The writer while this run is current, else none.
    StateWriter* writer() const;

    std::weak_ptr<const detail::RunRecord> record_;
    QUuid id_;
};

// Who owns the model's asynchronous work now. A session start, a model preparation, a
// translation, a typed polish and the re-polish of an adopted comparison each begin a
// run; a cancellation and a broken recogniser end it. Work keeps the guard (Run) of the
// run it was started for and writes the model's phase and status through it; after every
// suspension it publishes nothing else unless that run is still the current one.
//
// Owned by the model over its state writer, and handed to its controllers; main thread
// only. Only its own operations change the current run.
class RunIdentity {
public:
    enum class Kind {
        operation, // a preparation, translation or polish: nothing is recorded
        sessionStart, // a dictation whose recording is being started
    };

    explicit RunIdentity(StateWriter& writer);
    ~RunIdentity();
    RunIdentity(const RunIdentity&) = delete;
    RunIdentity& operator=(const RunIdentity&) = delete;

    // A new run owns the model's work from now on; every earlier one is stale.
    Run begin(Kind kind = Kind::operation);
    // The current run's work, held so that ending the run stops it. The work held before
    // (an earlier step of the same run) is let go, not stopped.
    void hold(core::TaskHandle<void> work);
    // Abandons the current run: it is stale from now on and its work is asked to stop.
    // The guard returned is the quiet time after it, which lasts until the next begin; a
    // tidy-up that must not undo a newer run writes through it.
    Run end();

    // The run that owns the work now: the guard of a synchronous write, and of work that
    // belongs to no run of its own and yields to any run begun after it.
    Run current() const { return Run(record_, record_->current); }
    // The guard of run `id`, current or not.
    Run run(const QUuid& id) const { return Run(record_, id); }

    bool isCurrent(const QUuid& id) const { return id == record_->current; }
    bool isCurrent(const QUuid& id, const core::CancelToken& token) const
    {
        return isCurrent(id) && !token.isCancelled();
    }
    // The current run is a session start (its recording may still be starting).
    bool isSessionStart() const { return record_->sessionStart == record_->current; }

private:
    std::shared_ptr<detail::RunRecord> record_;
    core::TaskHandle<void> work_;
};

} // namespace parlo
