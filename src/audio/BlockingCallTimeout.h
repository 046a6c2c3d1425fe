#pragma once

#include "core/Expected.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <thread>
#include <type_traits>

namespace parlo::BlockingCallTimeout {

// The deadline passed before the work returned.
struct TimedOut {
    bool operator==(const TimedOut&) const = default;
};

// Runs `work` (a blocking call that may hang) on a thread of its own and resumes the
// caller on the main thread, exactly once: with the work's result, or with TimedOut
// when `seconds` (logical time) pass first. The work is never interrupted; a result
// that arrives after the deadline goes to `discard`, on the work's thread, so that it
// can be cleaned up. Call from the main thread.
template<typename Work, typename Discard>
auto run(double seconds, Discard discard, Work work)
    -> QCoro::Task<core::Expected<std::invoke_result_t<Work&>, TimedOut>>
{
    using R = std::invoke_result_t<Work&>;
    core::OneShot<std::shared_ptr<R>> first; // null: the deadline won

    std::thread([first, discard = std::move(discard), work = std::move(work)]() mutable {
        auto result = std::make_shared<R>(work());
        if (!first.resume(result))
            discard(std::move(*result));
    }).detach();
    auto deadline = core::spawn([first, seconds](core::CancelToken token) -> QCoro::Task<void> {
        if (co_await core::sleepFor(core::seconds(seconds), token))
            first.resume(nullptr);
    });

    std::shared_ptr<R> result = co_await first;
    deadline.cancel();
    if (!result)
        co_return core::unexpected(TimedOut {});
    co_return std::move(*result);
}

} // namespace parlo::BlockingCallTimeout
