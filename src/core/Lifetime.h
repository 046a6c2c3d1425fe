#pragma once

#include <memory>

namespace parlo::core {

// A weak view of an owner's lifetime. Coroutines capture it before a suspension and
// test `alive()` after every `co_await` before touching the owner.
class LifetimeWatch {
public:
    LifetimeWatch() = default;
    explicit LifetimeWatch(std::weak_ptr<void> flag)
        : flag_(std::move(flag))
    {
    }
    bool alive() const { return !flag_.expired(); }
    explicit operator bool() const { return alive(); }

private:
    std::weak_ptr<void> flag_;
};

// Held as a member by objects that are not QObjects (QObjects use QPointer). Its
// watches report the owner gone once the member is destroyed. Not copyable: a copy of
// the owner is a different owner.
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
