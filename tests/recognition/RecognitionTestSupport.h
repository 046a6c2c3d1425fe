#pragma once

#include "audio/OperationFailure.h"
#include "core/Task.h"
#include "support/Async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <string>

namespace parlo::test {

// One comparable line per outcome, so failures print the message itself.
inline std::string describe(const OperationResult<void>& result)
{
    if (result)
        return "ok";
    return result.error().isCancellation() ? "cancelled" : result.error().message().toStdString();
}

inline std::string describe(const OperationResult<QString>& result)
{
    if (result)
        return "text:" + result->toStdString();
    return result.error().isCancellation() ? "cancelled" : result.error().message().toStdString();
}

// Starts `body` in a later event-loop turn, so the test can act while it is suspended.
template<typename T>
core::TaskHandle<T> later(std::function<QCoro::Task<T>()> body)
{
    return core::spawn([body]() { return body(); });
}

template<typename T>
T await(core::TaskHandle<T> task)
{
    return run([](core::TaskHandle<T> t) -> QCoro::Task<T> { co_return co_await t; }(task));
}

// Runs the event loop until `done` holds, for at most `limitMs` of real time (work on
// other threads, such as audio conversion, takes its own time on a loaded machine).
inline bool waitUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace parlo::test
