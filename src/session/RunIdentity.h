#pragma once

#include "core/Cancellation.h"
#include "core/Lifetime.h"
#include "core/Task.h"
#include "session/PhaseTransition.h"
#include "session/StateWriter.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace parlo {

class AppModel;
namespace test {
struct RunIdentityProbe; // builds one over owned state of a test's own
}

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
// copy; coroutines take it before their first suspension and keep it across them (a
// guard taken after a suspension guards nothing).
class Run {
public:
    Run() = default; // no run: never current, writes nothing

    const QUuid& id() const { return id_; }
    // Current implies the model is alive: the record goes with the model.
    bool isCurrent() const;
    // Current, and the work's own token not cancelled.
    bool isCurrent(const core::CancelToken& token) const { return isCurrent() && !token.isCancelled(); }

    // The one step work resumes through after a suspension: `write` (any write of the
    // model or its controllers) runs only while this run is current, and, with a token,
    // that token is not cancelled. True when it ran; for a write that answers (an
    // advance of the phase), its answer. A coroutine ends when it answers false.
    template<typename Write>
    bool apply(Write&& write) const
    {
        return core::applyIf(isCurrent(), std::forward<Write>(write));
    }
    template<typename Write>
    bool apply(const core::CancelToken& token, Write&& write) const
    {
        return core::applyIf(isCurrent(token), std::forward<Write>(write));
    }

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
// Owned by the model, which alone builds it over its two owned fields, and handed to its
// controllers; it keeps the one StateWriter. Main thread only. Only its own operations
// change the current run.
class RunIdentity {
public:
    enum class Kind {
        operation, // a preparation, translation or polish: nothing is recorded
        sessionStart, // a dictation whose recording is being started
    };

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

    // The guard of work that belongs to the model rather than to a run (a status refresh
    // of its own, rows of a take kept by their own token): alive while the model is.
    core::LifetimeWatch lifetime() const { return core::LifetimeWatch(record_); }

    // The run whose work the recogniser is doing (a preparation, the start of a take); what
    // the recogniser reports goes through its guard, so a report of work that is over
    // reaches no newer run.
    void lendRecogniser(const Run& owner) { recogniserOwner_ = owner; }
    const Run& recogniserOwner() const { return recogniserOwner_; }

private:
    friend class AppModel;
    friend struct test::RunIdentityProbe;
    RunIdentity(StateWriter::Phase& phase, StateWriter::Status& status, std::function<void()> visualChanged);

    StateWriter writer_;
    std::shared_ptr<detail::RunRecord> record_;
    core::TaskHandle<void> work_;
    Run recogniserOwner_;
};

} // namespace parlo
