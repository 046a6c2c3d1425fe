/*
 * Reports physical memory from sysconf page counts, and the free disk space at a path through
 * QStorageInfo. Each falls back to 0 or nullopt when the system gives no answer.
 */
#include "platform/MachineResources.h"

#include <QStorageInfo>

#include <unistd.h>

namespace parlo::platform {

quint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // A failed or zero sysconf answer gives 0 rather than a wrapped product; e.g. 4,194,304 pages
    // of 4,096 bytes gives 16 GiB.
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

std::optional<qint64> availableCapacity(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

} // namespace parlo::platform
