#pragma once

#include "core/MainThread.h"

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace parlo::core {

// A one-shot continuation: the first `resume` wins and every later one is discarded
// (it returns false). Any thread may resume; the awaiting coroutine always continues
// on the main thread in a later event-loop turn, never inside the resumer's call.
// Copies share one slot. At most one coroutine awaits it.
template<typename T = void>
class OneShot {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::mutex mutex;
        std::optional<Stored> value;
        std::coroutine_handle<> waiter;
    };

public:
    OneShot()
        : state_(std::make_shared<State>())
    {
    }

    template<typename U = T>
        requires(!std::is_void_v<U>)
    bool resume(U value) const
    {
        return deliver(Stored(std::move(value)));
    }

    template<typename U = T>
        requires std::is_void_v<U>
    bool resume() const
    {
        return deliver(std::monostate{});
    }

    bool isResumed() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->value.has_value();
    }

    struct Awaiter {
        std::shared_ptr<State> state;

        bool await_ready() const
        {
            std::lock_guard lock(state->mutex);
            return state->value.has_value();
        }
        bool await_suspend(std::coroutine_handle<> handle) const
        {
            std::lock_guard lock(state->mutex);
            if (state->value)
                return false; // arrived meanwhile: continue at once
            state->waiter = handle;
            return true;
        }
        T await_resume() const
        {
            if constexpr (!std::is_void_v<T>) {
                std::lock_guard lock(state->mutex);
                return std::move(*state->value);
            }
        }
    };

    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    bool deliver(Stored value) const
    {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value)
                return false;
            state_->value.emplace(std::move(value));
            waiter = std::exchange(state_->waiter, nullptr);
        }
        if (waiter)
            postToMain([waiter] { waiter.resume(); });
        return true;
    }

    std::shared_ptr<State> state_;
};

} // namespace parlo::core
