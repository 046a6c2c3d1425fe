#include "core/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace parlo::core {
namespace {

std::atomic<int> queued{0};

} // namespace

bool isMainThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void postToMain(std::function<void()> work)
{
    if (auto* app = QCoreApplication::instance()) {
        ++queued;
        QMetaObject::invokeMethod(
            app,
            [work = std::move(work)] {
                --queued;
                work();
            },
            Qt::QueuedConnection);
    }
}

void drainMainThreadWork(int maximumRounds)
{
    if (!QCoreApplication::instance())
        return;
    for (int round = 0; round < maximumRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (queued.load() == 0)
            return;
    }
}

int detail::queuedMainThreadWork()
{
    return queued.load();
}

} // namespace parlo::core
