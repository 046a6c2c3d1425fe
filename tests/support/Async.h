#pragma once

#include "core/Task.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace parlo::test {

// Runs a main-thread coroutine to its end in a nested event loop and returns its
// result, rethrowing its exception. Gives up after `limitMs` of real time so a
// broken continuation fails the test instead of hanging it.
template<typename T>
T run(QCoro::Task<T>&& task, int limitMs = 30000)
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    QEventLoop loop;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = [](QCoro::Task<T> t, std::optional<Stored>& out, std::exception_ptr& err, bool& finished,
                      QEventLoop& l) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                out.emplace();
            } else {
                out.emplace(co_await std::move(t));
            }
        } catch (...) {
            err = std::current_exception();
        }
        finished = true;
        l.quit();
    }(std::move(task), result, error, done, loop);
    if (!done) {
        QTimer::singleShot(limitMs, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0)
            throw std::runtime_error("coroutine did not finish in time");
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The result of a spawned task, running the event loop until it has one.
template<typename T>
T resultOf(const core::TaskHandle<T>& task, int limitMs = 30000)
{
    return run([](core::TaskHandle<T> t) -> QCoro::Task<T> { co_return co_await t; }(task), limitMs);
}

// Starts `call` (a callable returning a QCoro::Task) in a later event-loop turn and
// gives the handle of its result, so the test can act while the call waits.
template<typename Call>
auto start(Call call)
{
    return core::spawn([call = std::move(call)]() mutable -> decltype(call()) { co_return co_await call(); });
}

// Runs the event loop until `condition` holds. False when it did not within `limitMs`
// of real time; the limit only stops a broken test, it orders nothing.
inline bool runUntil(const std::function<bool()>& condition, int limitMs = 30000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.hasExpired(limitMs))
            return false;
        QTimer wake; // bounds the wait when nothing else is due
        wake.setSingleShot(true);
        wake.start(5);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace parlo::test
