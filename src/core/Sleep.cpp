#include "core/Sleep.h"

#include "core/OneShot.h"

#include <QTimer>

namespace parlo::core {

QCoro::Task<bool> sleepFor(Duration duration, CancelToken token)
{
    if (token.isCancelled())
        co_return false;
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

} // namespace parlo::core
