#pragma once

#include "core/OneShot.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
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
