#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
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

} // namespace parlo::test
