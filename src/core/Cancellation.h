#pragma once

#include <functional>
#include <memory>

namespace parlo::core {

namespace detail {
struct CancelState;
}

// Removes its cancellation handler when destroyed (or on `reset`). A handler that is
// already running on another thread is not waited for.
class CancelRegistration {
public:
    CancelRegistration() = default;
    CancelRegistration(std::weak_ptr<detail::CancelState> state, unsigned long long id);
    CancelRegistration(CancelRegistration&& other) noexcept;
    CancelRegistration& operator=(CancelRegistration&& other) noexcept;
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    ~CancelRegistration();

    void reset();

private:
    std::weak_ptr<detail::CancelState> state_;
    unsigned long long id_ = 0;
};

// The read side of a cancellation flag. Cheap to copy; thread-safe. A default token
// is never cancelled. Cancellation is cooperative: work asks `isCancelled` after every
// suspension and ends with its own "cancelled" outcome.
class CancelToken {
public:
    CancelToken() = default;

    bool isCancelled() const;
    bool canBeCancelled() const { return static_cast<bool>(state_); }

    // Runs `handler` once when the token is cancelled, on the thread that cancels it;
    // runs it at once on the calling thread when the token is already cancelled.
    // Keep the registration for as long as the handler may run.
    [[nodiscard]] CancelRegistration onCancel(std::function<void()> handler) const;

private:
    friend class CancellationSource;
    explicit CancelToken(std::shared_ptr<detail::CancelState> state)
        : state_(std::move(state))
    {
    }
    std::shared_ptr<detail::CancelState> state_;
};

// The write side. Copies share one flag. A source made from a parent token is
// cancelled when the parent is (child work that opted in to its caller's cancellation).
class CancellationSource {
public:
    CancellationSource();
    explicit CancellationSource(const CancelToken& parent);

    CancelToken token() const { return CancelToken(state_); }
    void cancel() const;
    bool isCancelled() const;

private:
    std::shared_ptr<detail::CancelState> state_;
};

} // namespace parlo::core
