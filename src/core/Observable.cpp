/*
 * Folds the change signals of any watched models into one queued call of the refresh function,
 * guarded by a pending flag.
 */
#include "core/Observable.h"

namespace parlo::core {

RefreshCoalescer::RefreshCoalescer(std::function<void()> refresh, QObject* parent)
    : QObject(parent)
    , refresh_(std::move(refresh))
{
}

void RefreshCoalescer::watch(ObservableModel* model)
{
    connect(model, &ObservableModel::changed, this, &RefreshCoalescer::request);
}

void RefreshCoalescer::request()
{
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so a request made inside the refresh queues another turn.
            pending_ = false;
            refresh_();
        },
        Qt::QueuedConnection);
}

} // namespace parlo::core
