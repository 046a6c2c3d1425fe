/*
 * Each schedule bumps a generation and spawns a sleeper that holds only a weak pointer to the
 * shared state. The action runs only if the state still exists and the generation is unchanged, so
 * cancel, a newer schedule or destruction silences older sleepers.
 */
#include "core/DelayedCall.h"

#include "core/Sleep.h"

namespace parlo::core {

DelayedCall::~DelayedCall()
{
    cancel();
}

void DelayedCall::schedule(Duration delay, std::function<void()> action)
{
    cancel();
    const quint64 generation = ++state_->generation;
    state_->pending = true;
    std::weak_ptr<State> weak = state_;
    sleeper_ = spawn([weak, generation, delay, action = std::move(action)](CancelToken token) -> QCoro::Task<void> {
        if (!co_await sleepFor(delay, token))
            co_return;
        const auto state = weak.lock();
        if (!state || state->generation != generation)
            co_return;
        state->pending = false;
        action();
    });
}

void DelayedCall::cancel()
{
    ++state_->generation;
    state_->pending = false;
    sleeper_.cancel();
    sleeper_ = {};
}

} // namespace parlo::core
