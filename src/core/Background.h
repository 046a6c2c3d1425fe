#pragma once

#include "core/Cancellation.h"
#include "core/OneShot.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

namespace parlo::core {

namespace detail {
// Runs `job` on the bounded worker pool for short CPU work (never Qt's global pool).
void runOnWorkerPool(std::function<void()> job);

template<typename R>
struct Delivered {
    std::conditional_t<std::is_void_v<R>, std::monostate, R> value{};
    std::exception_ptr error;
    bool givenUp = false; // the caller stopped waiting before the answer came
};

template<typename Fn>
std::function<void()> deliverTo(OneShot<Delivered<std::invoke_result_t<Fn&>>> done, Fn fn)
{
    using R = std::invoke_result_t<Fn&>;
    return [done, fn = std::move(fn)]() mutable {
        Delivered<R> result;
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                result.value = fn();
        } catch (...) {
            result.error = std::current_exception();
        }
        done.resume(std::move(result));
    };
}

template<typename R>
R unwrap(Delivered<R>&& result)
{
    if (result.error)
        std::rethrow_exception(result.error);
    if constexpr (!std::is_void_v<R>)
        return std::move(result.value);
}
} // namespace detail

// Runs a call that may block or hang (opening a device, a platform call) on a thread
// of its own, and resumes the caller on the main thread with its result. A call that
// never returns only ever holds its own thread. Race it with `withTimeout` when it
// must not hold up the caller.
template<typename Fn>
QCoro::Task<std::invoke_result_t<Fn&>> onDedicatedThread(Fn fn)
{
    using R = std::invoke_result_t<Fn&>;
    OneShot<detail::Delivered<R>> done;
    std::thread(detail::deliverTo(done, std::move(fn))).detach();
    co_return detail::unwrap<R>(co_await done);
}

// The same, given up when `token` is cancelled first: the caller resumes at once with
// nothing (in a later event-loop turn), and the call's answer, when it comes, is dropped.
// The call itself runs on; it must not rely on what the caller lets go after the
// cancellation. For an answer the caller may do without: one it must wait for at exit
// would leave the caller's frame behind while the call hangs.
template<typename Fn>
    requires(!std::is_void_v<std::invoke_result_t<Fn&>>)
QCoro::Task<std::optional<std::invoke_result_t<Fn&>>> onDedicatedThread(Fn fn, CancelToken token)
{
    using R = std::invoke_result_t<Fn&>;
    if (token.isCancelled())
        co_return std::nullopt;
    OneShot<detail::Delivered<R>> done;
    std::thread(detail::deliverTo(done, std::move(fn))).detach();
    auto registration = token.onCancel([done] {
        detail::Delivered<R> givenUp;
        givenUp.givenUp = true;
        done.resume(std::move(givenUp));
    });
    detail::Delivered<R> delivered = co_await done;
    registration.reset();
    if (delivered.givenUp)
        co_return std::nullopt;
    co_return detail::unwrap<R>(std::move(delivered));
}

// Runs short CPU-bound work (text recognition, measuring, parsing) on the worker
// pool and resumes the caller on the main thread with its result.
template<typename Fn>
QCoro::Task<std::invoke_result_t<Fn&>> inBackground(Fn fn)
{
    using R = std::invoke_result_t<Fn&>;
    OneShot<detail::Delivered<R>> done;
    detail::runOnWorkerPool(detail::deliverTo(done, std::move(fn)));
    co_return detail::unwrap<R>(co_await done);
}

} // namespace parlo::core
