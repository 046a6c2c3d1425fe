#pragma once

#include "core/Cancellation.h"
#include "core/Task.h"

#include <QUuid>

#include <optional>

namespace parlo {

// Who owns the model's asynchronous work now. A session start, a model preparation, a
// translation, a typed polish and the re-polish of an adopted comparison each begin a
// run; a cancellation and a broken recogniser end it. Work keeps the id of the run it
// was started for and, after every suspension, publishes nothing unless that run is
// still the current one: a late result of a cancelled or superseded run is dropped.
//
// Owned by the model, which hands it to its controllers; main thread only. Only its own
// operations change the current run.
class RunIdentity {
public:
    enum class Kind {
        operation, // a preparation, translation or polish: nothing is recorded
        sessionStart, // a dictation whose recording is being started
    };

    RunIdentity() = default;
    ~RunIdentity();
    RunIdentity(const RunIdentity&) = delete;
    RunIdentity& operator=(const RunIdentity&) = delete;

    // A new run owns the model's work from now on; every earlier one is stale. Its id.
    QUuid begin(Kind kind = Kind::operation);
    // The current run's work, held so that ending the run stops it. The work held before
    // (an earlier step of the same run) is let go, not stopped.
    void hold(core::TaskHandle<void> work);
    // Abandons the current run: it is stale from now on and its work is asked to stop.
    // The id returned names the quiet time after it, which lasts until the next begin; a
    // tidy-up that must not undo a newer run checks it with isCurrent.
    QUuid end();

    bool isCurrent(const QUuid& id) const { return id == current_; }
    // Current, and the work's own token not cancelled.
    bool isCurrent(const QUuid& id, const core::CancelToken& token) const
    {
        return isCurrent(id) && !token.isCancelled();
    }
    QUuid current() const { return current_; }
    // The current run is a session start (its recording may still be starting).
    bool isSessionStart() const { return sessionStart_ == current_; }

private:
    QUuid current_ = QUuid::createUuid();
    std::optional<QUuid> sessionStart_;
    core::TaskHandle<void> work_;
};

} // namespace parlo
