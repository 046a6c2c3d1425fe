#pragma once

#include "core/Clock.h"
#include "core/Task.h"

#include <functional>
#include <memory>

namespace parlo::core {

// One pending call on the main thread after a logical delay, which a newer schedule
// replaces and `cancel` withdraws. The wait is a core sleep, so scaled and virtual
// time apply. The action runs at most once per schedule and never after the object is
// destroyed. Main thread only.
class DelayedCall {
public:
    DelayedCall() = default;
    ~DelayedCall();
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    void schedule(Duration delay, std::function<void()> action);
    void cancel();
    bool isPending() const { return state_->pending; }

private:
    struct State {
        quint64 generation = 0;
        bool pending = false;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
    TaskHandle<void> sleeper_;
};

} // namespace parlo::core
