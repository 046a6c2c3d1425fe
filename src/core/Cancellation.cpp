/*
 * Shared state behind a cancellation source and its tokens: an atomic flag plus id-keyed handlers
 * under a mutex. A token registers a handler and gets a registration that erases its id on reset;
 * cancelling sets the flag once and runs the handlers taken out of the map. A source made from a
 * parent registers a handler on the parent that cancels the child through a weak pointer.
 */
#include "core/Cancellation.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace parlo::core {
namespace detail {

struct CancelState {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    unsigned long long nextId = 1;
    std::map<unsigned long long, std::function<void()>> handlers;
    CancelRegistration parentLink;

    void cancel()
    {
        std::map<unsigned long long, std::function<void()>> toRun;
        {
            std::lock_guard lock(mutex);
            // exchange makes a second cancel return at once, so each handler runs at most once.
            if (cancelled.exchange(true))
                return;
            toRun.swap(handlers);
        }
        // Handlers run outside the lock, so a handler may register or reset without deadlocking.
        for (auto& [id, handler] : toRun)
            handler();
    }
};

} // namespace detail

CancelRegistration::CancelRegistration(std::weak_ptr<detail::CancelState> state, unsigned long long id)
    : state_(std::move(state))
    , id_(id)
{
}

CancelRegistration::CancelRegistration(CancelRegistration&& other) noexcept
    : state_(std::move(other.state_))
    , id_(other.id_)
{
    // Ids start at 1, so id 0 marks an empty registration and the moved-from one removes nothing.
    other.id_ = 0;
}

CancelRegistration& CancelRegistration::operator=(CancelRegistration&& other) noexcept
{
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

CancelRegistration::~CancelRegistration()
{
    reset();
}

void CancelRegistration::reset()
{
    if (id_ == 0)
        return;
    if (auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        state->handlers.erase(id_);
    }
    state_.reset();
    id_ = 0;
}

bool CancelToken::isCancelled() const
{
    return state_ && state_->cancelled.load();
}

CancelRegistration CancelToken::onCancel(std::function<void()> handler) const
{
    if (!state_)
        return {};
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled.load()) {
            const auto id = state_->nextId++;
            state_->handlers.emplace(id, std::move(handler));
            return CancelRegistration(state_, id);
        }
    }
    // Already cancelled: the handler runs now on the calling thread, and the empty registration
    // removes nothing.
    handler();
    return {};
}

CancellationSource::CancellationSource()
    : state_(std::make_shared<detail::CancelState>())
{
}

CancellationSource::CancellationSource(const CancelToken& parent)
    : CancellationSource()
{
    std::weak_ptr<detail::CancelState> weak = state_;
    state_->parentLink = parent.onCancel([weak] {
        if (auto state = weak.lock())
            state->cancel();
    });
}

void CancellationSource::cancel() const
{
    state_->cancel();
}

bool CancellationSource::isCancelled() const
{
    return state_->cancelled.load();
}

} // namespace parlo::core
