#pragma once

#include "core/Cancellation.h"
#include "core/MainThread.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace parlo::core {

namespace detail {

template<typename T>
struct TaskState {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    CancellationSource cancellation;
    bool finished = false; // main thread only
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    explicit TaskState(const CancelToken& parent)
        : cancellation(parent)
    {
    }

    void complete()
    {
        finished = true;
        for (auto waiter : std::exchange(waiters, {}))
            postToMain([waiter] { waiter.resume(); });
    }
};

template<typename Fn>
auto invokeBody(Fn& body, const CancelToken& token)
{
    if constexpr (std::is_invocable_v<Fn&, CancelToken>)
        return std::invoke(body, token);
    else
        return std::invoke(body);
}

template<typename Fn>
using BodyTask = decltype(invokeBody(std::declval<Fn&>(), std::declval<const CancelToken&>()));

template<typename X>
struct TaskResult;
template<typename R>
struct TaskResult<QCoro::Task<R>> {
    using type = R;
};

// `body` is a parameter, so it lives in this frame until the body's coroutine ends.
template<typename R, typename Fn>
QCoro::Task<void> drive(std::shared_ptr<TaskState<R>> state, Fn body)
{
    try {
        if constexpr (std::is_void_v<R>) {
            co_await invokeBody(body, state->cancellation.token());
            state->value.emplace();
        } else {
            state->value.emplace(co_await invokeBody(body, state->cancellation.token()));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->complete();
}

} // namespace detail

// A shared, copyable handle of work spawned on the main thread. Any number of
// coroutines may await it; each gets the body's result (or its exception) once the
// body has returned. `cancel` only raises the body's cancellation flag: the body
// decides how to end. Use from the main thread.
template<typename T>
class TaskHandle {
public:
    TaskHandle() = default;

    explicit operator bool() const { return static_cast<bool>(state_); }
    void cancel() const
    {
        if (state_)
            state_->cancellation.cancel();
    }
    bool isCancelled() const { return state_ && state_->cancellation.isCancelled(); }
    bool isFinished() const { return state_ && state_->finished; }
    CancelToken token() const { return state_ ? state_->cancellation.token() : CancelToken(); }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const { return state->finished; }
        void await_suspend(std::coroutine_handle<> handle) const { state->waiters.push_back(handle); }
        T await_resume() const
        {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>)
                return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    template<typename Fn>
    friend auto spawn(Fn body, const CancelToken& parent);
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state)
        : state_(std::move(state))
    {
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Starts `body` on the main thread in a later event-loop turn, so the caller can store
// the returned handle before the body runs. `body` is a coroutine callable taking a
// `CancelToken` (or nothing) and returning `QCoro::Task<R>`. With a `parent` token the
// task is also cancelled when the parent is. Callable from any thread.
template<typename Fn>
auto spawn(Fn body, const CancelToken& parent = {})
{
    using R = typename detail::TaskResult<detail::BodyTask<Fn>>::type;
    auto state = std::make_shared<detail::TaskState<R>>(parent);
    postToMain([state, body = std::move(body)]() mutable {
        detail::drive<R>(state, std::move(body));
    });
    return TaskHandle<R>(state);
}

} // namespace parlo::core
