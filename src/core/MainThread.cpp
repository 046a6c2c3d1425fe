/*
 * Runs work on the Qt application thread through queued invocations and counts the ones still
 * pending. At shutdown, drainMainThreadWork keeps dispatching posted events until that count
 * reaches zero, and a flag marks while the drain runs.
 */
#include "core/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace parlo::core {
namespace {

// The count goes up before queueing and down inside the lambda before the work runs, so work that
// posts more work keeps it above zero.
std::atomic<int> queued{0};
std::atomic<bool> draining{false};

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
    draining = true;
    // Round 0 always runs, and later rounds run only while something queued is still pending.
    for (int round = 0; round < maximumRounds && (round == 0 || queued.load() > 0); ++round) {
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are dispatched by their own call, so objects freed during a round are
        // actually destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    draining = false;
}

bool detail::isDraining()
{
    return draining.load();
}

int detail::queuedMainThreadWork()
{
    return queued.load();
}

} // namespace parlo::core
