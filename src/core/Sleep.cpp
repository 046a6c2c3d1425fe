#include "core/Sleep.h"

#include "core/MainThread.h"
#include "core/OneShot.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace parlo::core {
namespace {

// The sleeps waiting for virtual time; main thread only.
struct VirtualSleeps {
    struct Sleeper {
        Clock::TimePoint end;
        std::uint64_t order; // sleeps that end together wake in the order they began
        OneShot<bool> wake;
    };

    int scopes = 0;
    std::vector<Sleeper> sleepers;
    std::uint64_t nextOrder = 0;
    QMetaObject::Connection idle;
};

VirtualSleeps& virtualSleeps()
{
    static VirtualSleeps sleeps;
    return sleeps;
}

// The main thread's event loop is about to wait for events. When none of the work
// queued through postToMain is left, time moves to the earliest end of a sleep and
// every sleep ending then wakes (which queues work, so the loop goes on at once).
void advanceIfIdle()
{
    auto& v = virtualSleeps();
    std::erase_if(v.sleepers, [](const VirtualSleeps::Sleeper& sleeper) { return sleeper.wake.isResumed(); });
    if (v.sleepers.empty() || detail::queuedMainThreadWork() > 0)
        return;
    const auto byEnd = [](const VirtualSleeps::Sleeper& a, const VirtualSleeps::Sleeper& b) {
        return a.end != b.end ? a.end < b.end : a.order < b.order;
    };
    std::sort(v.sleepers.begin(), v.sleepers.end(), byEnd);
    const Clock::TimePoint end = v.sleepers.front().end;
    detail::advanceVirtualTime(end);
    const auto due = std::find_if(v.sleepers.begin(), v.sleepers.end(),
                                  [end](const VirtualSleeps::Sleeper& sleeper) { return sleeper.end != end; });
    std::vector<VirtualSleeps::Sleeper> woken(std::make_move_iterator(v.sleepers.begin()), std::make_move_iterator(due));
    v.sleepers.erase(v.sleepers.begin(), due);
    for (const auto& sleeper : woken)
        sleeper.wake.resume(true);
}

QCoro::Task<bool> sleepInVirtualTime(Duration duration, CancelToken token)
{
    OneShot<bool> woke;
    auto& v = virtualSleeps();
    v.sleepers.push_back({Clock::now() + duration, v.nextOrder++, woke});
    auto registration = token.onCancel([woke] { woke.resume(false); });
    const bool slept = co_await woke;
    co_return slept;
}

} // namespace

QCoro::Task<bool> sleepFor(Duration duration, CancelToken token)
{
    // After the event loop has ended no timer fires: the sleep would never end.
    if (token.isCancelled() || detail::isDraining())
        co_return false;
    if (virtualSleeps().scopes > 0) {
        const bool slept = co_await sleepInVirtualTime(duration, std::move(token));
        co_return slept;
    }
    OneShot<bool> woke;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [woke] { woke.resume(true); });
    timer.start(Clock::toRealMilliseconds(duration));
    auto registration = token.onCancel([woke] { woke.resume(false); });
    const bool slept = co_await woke;
    co_return slept;
}

QCoro::Task<void> yieldToEventLoop()
{
    OneShot<> next;
    postToMain([next] { next.resume(); });
    co_await next;
}

ScopedVirtualTime::ScopedVirtualTime()
{
    auto& v = virtualSleeps();
    if (v.scopes++ > 0)
        return;
    detail::startVirtualTime();
    // Only a loop that is about to wait moves time: code running between two event
    // loops (a test's next step) is never overtaken by a sleep's end.
    v.idle = QObject::connect(QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()),
                              &QAbstractEventDispatcher::aboutToBlock, &advanceIfIdle);
}

ScopedVirtualTime::~ScopedVirtualTime()
{
    auto& v = virtualSleeps();
    if (--v.scopes > 0)
        return;
    QObject::disconnect(v.idle);
    // Sleeps still waiting end as if cancelled, so their coroutines can finish.
    for (const auto& sleeper : std::exchange(v.sleepers, {}))
        sleeper.wake.resume(false);
    detail::stopVirtualTime();
}

} // namespace parlo::core
