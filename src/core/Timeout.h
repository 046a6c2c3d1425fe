#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/OneShot.h"
#include "core/Sleep.h"
#include "core/Task.h"

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace parlo::core {

enum class RaceEnd {
    Finished, // the operation returned (or threw) first
    TimedOut, // the time limit passed first
    Cancelled, // the caller was cancelled before either
};

// The outcome of `withTimeout`. `value` is set only when `end` is Finished and the
// operation returned a value.
template<typename T>
struct Raced {
    RaceEnd end = RaceEnd::Cancelled;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;

    bool finished() const { return end == RaceEnd::Finished; }
    bool timedOut() const { return end == RaceEnd::TimedOut; }
    bool cancelled() const { return end == RaceEnd::Cancelled; }
};

// Races `operation` (a coroutine callable taking a CancelToken) against a time limit.
// The first outcome wins: an operation result that arrived before the caller was
// cancelled is still returned; cancellation wins only when nothing arrived. On every
// exit both the operation's task and the timer are cancelled; the race never waits
// for the operation to stop. An exception of the operation is rethrown to the caller.
// Call from the main thread.
//
// With g++ 12, name a capturing closure before the co_await: a closure temporary
// created inside a co_await expression is destroyed twice.
template<typename Fn>
auto withTimeout(Duration limit, Fn operation, CancelToken caller = {})
    -> QCoro::Task<Raced<typename detail::TaskResult<detail::BodyTask<Fn>>::type>>
{
    using R = typename detail::TaskResult<detail::BodyTask<Fn>>::type;
    using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    struct Outcome {
        RaceEnd end;
        std::optional<Stored> value;
        std::exception_ptr error;
    };

    if (caller.isCancelled())
        co_return Raced<R>{RaceEnd::Cancelled, std::nullopt};

    OneShot<Outcome> first;
    auto work = spawn([first, operation = std::move(operation)](CancelToken token) mutable -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<R>) {
                co_await detail::invokeBody(operation, token);
                first.resume(Outcome{RaceEnd::Finished, std::monostate{}, nullptr});
            } else {
                auto value = co_await detail::invokeBody(operation, token);
                first.resume(Outcome{RaceEnd::Finished, std::move(value), nullptr});
            }
        } catch (...) {
            first.resume(Outcome{RaceEnd::Finished, std::nullopt, std::current_exception()});
        }
    });
    auto timer = spawn([first, limit](CancelToken token) -> QCoro::Task<void> {
        if (co_await sleepFor(limit, token))
            first.resume(Outcome{RaceEnd::TimedOut, std::nullopt, nullptr});
    });
    auto registration = caller.onCancel([first] { first.resume(Outcome{RaceEnd::Cancelled, std::nullopt, nullptr}); });

    Outcome outcome = co_await first;
    registration.reset();
    work.cancel();
    timer.cancel();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return Raced<R>{outcome.end, std::move(outcome.value)};
}

} // namespace parlo::core
