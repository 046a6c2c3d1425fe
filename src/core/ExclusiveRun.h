#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Lifetime.h"
#include "core/MainThread.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace parlo::core {

// One run at a time under a deadline, with exactly one result for its caller.
//
// A run has an id, the waiting caller's continuation, a worker task and a deadline
// task. Whichever comes first ends it: the worker's result, the deadline (with the
// run's time-out result), `cancel` or the caller's cancellation (with its cancelled
// result), or `finish` from the owner. Ending a run clears it, cancels both tasks,
// calls the owner's end hook and then resumes the caller; everything that arrives
// later finds another id (or none) and changes nothing.
//
// Held as a member by its owner, main thread only. Destroying it ends a run still
// active with its cancelled result, so no caller waits forever; declare it after the
// members its end hook uses.
template<typename Result>
class ExclusiveRun {
public:
    // The run's work; its result ends the run unless something else did first. The
    // token is cancelled once the run has ended. It must not throw: an exception is
    // dropped and the run ends at its deadline.
    using Work = std::function<QCoro::Task<Result>(CancelToken token)>;

    struct Run {
        QUuid id;
        OneShot<Result> continuation; // the waiting caller
        TaskHandle<void> worker;
        TaskHandle<void> deadline;
        Result cancelled; // what `cancel` and the caller's cancellation end it with
    };

    // `onEnd` runs each time a run ends, after its tasks were cancelled and before its
    // caller resumes.
    explicit ExclusiveRun(std::function<void()> onEnd = {})
        : onEnd_(std::move(onEnd))
    {
    }
    ~ExclusiveRun() { cancel(); }
    ExclusiveRun(const ExclusiveRun&) = delete;
    ExclusiveRun& operator=(const ExclusiveRun&) = delete;

    const std::optional<Run>& active() const { return active_; }
    std::optional<QUuid> activeId() const { return active_ ? std::optional<QUuid>(active_->id) : std::nullopt; }
    bool isActive(const QUuid& id) const { return active_ && active_->id == id; }

    // Starts run `id` and waits for its result. A run still active is ended first with
    // its cancelled result. A caller already cancelled gets `cancelled` without a run.
    // Once suspended the coroutine touches only its own locals: the caller may resume
    // after the owner is gone.
    QCoro::Task<Result> run(QUuid id, Work work, Duration limit, Result timedOut, Result cancelled,
                            CancelToken caller = {})
    {
        if (caller.isCancelled())
            co_return cancelled;
        const OneShot<Result> continuation =
            start(id, std::move(work), limit, std::move(timedOut), std::move(cancelled));
        // The handler may run on any thread: hop to the main thread and end the run
        // only if it is still this one.
        const auto registration = caller.onCancel([this, watch = guard_.watch(), id] {
            postToMain([this, watch, id] {
                if (watch)
                    cancel(id);
            });
        });
        co_return co_await continuation;
    }

    // Ends run `id` with `result`; false (and nothing happens) unless it is the active run.
    bool finish(const QUuid& id, Result result)
    {
        if (!isActive(id))
            return false;
        Run ended = std::move(*active_);
        active_.reset();
        ended.worker.cancel();
        ended.deadline.cancel();
        if (onEnd_)
            onEnd_();
        ended.continuation.resume(std::move(result));
        return true;
    }

    // Ends the active run, if any, with its cancelled result.
    void cancel()
    {
        if (active_)
            cancel(active_->id);
    }

private:
    void cancel(const QUuid& id)
    {
        if (isActive(id))
            finish(id, active_->cancelled);
    }

    OneShot<Result> start(const QUuid& id, Work work, Duration limit, Result timedOut, Result cancelled)
    {
        cancel();
        OneShot<Result> continuation;
        active_.emplace(Run{id, continuation, {}, {}, std::move(cancelled)});
        const LifetimeWatch watch = guard_.watch();
        active_->worker = spawn([this, watch, id, work = std::move(work)](CancelToken token) -> QCoro::Task<void> {
            Result result = co_await work(token);
            if (watch && !token.isCancelled())
                finish(id, std::move(result));
        });
        active_->deadline = spawn([this, watch, id, limit, timedOut = std::move(timedOut)](
                                      CancelToken token) -> QCoro::Task<void> {
            if (!co_await sleepFor(limit, token))
                co_return;
            if (watch)
                finish(id, timedOut);
        });
        return continuation;
    }

    std::function<void()> onEnd_;
    std::optional<Run> active_;
    LifetimeGuard guard_;
};

} // namespace parlo::core
