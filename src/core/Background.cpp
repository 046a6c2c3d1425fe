#include "core/Background.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace parlo::core::detail {

void runOnWorkerPool(std::function<void()> job)
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool; // lives for the process; threads end with it
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    pool->start(std::move(job));
}

} // namespace parlo::core::detail
