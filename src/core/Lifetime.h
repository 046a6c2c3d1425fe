#pragma once

#include "core/Cancellation.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace parlo::core {

// Runs `write` only when `holds`: true when it ran, or, for a write that answers, its
// answer. The one shape of a guarded step after a suspension (LifetimeWatch::apply, and
// the session's run guard).
template<typename Write>
bool applyIf(bool holds, Write&& write)
{
    if (!holds)
        return false;
    if constexpr (std::is_same_v<std::invoke_result_t<Write&>, bool>) {
        return std::invoke(write);
    } else {
        std::invoke(write);
        return true;
    }
}

// A weak view of an owner's lifetime. Coroutines capture it before a suspension and
// resume through `apply` (or test `alive()`) before touching the owner.
class LifetimeWatch {
public:
    LifetimeWatch() = default;
    explicit LifetimeWatch(std::weak_ptr<void> flag)
        : flag_(std::move(flag))
    {
    }
    bool alive() const { return !flag_.expired(); }
    explicit operator bool() const { return alive(); }
    // The step after a suspension: `write` runs only while the owner is alive.
    template<typename Write>
    bool apply(Write&& write) const
    {
        return applyIf(alive(), std::forward<Write>(write));
    }
    // The same, and only while `token` is not cancelled either.
    template<typename Write>
    bool apply(const CancelToken& token, Write&& write) const
    {
        return applyIf(alive() && !token.isCancelled(), std::forward<Write>(write));
    }

private:
    std::weak_ptr<void> flag_;
};

// Held as a member by an owner whose work resumes through its watches after a
// suspension. Its watches report the owner gone once the member is destroyed. Not
// copyable: a copy of the owner is a different owner.
class LifetimeGuard {
public:
    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&)
        : LifetimeGuard()
    {
    }
    LifetimeGuard& operator=(const LifetimeGuard&) { return *this; }

    LifetimeWatch watch() const { return LifetimeWatch(flag_); }

private:
    std::shared_ptr<void> flag_ = std::make_shared<char>(0);
};

} // namespace parlo::core
