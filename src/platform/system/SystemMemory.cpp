#include "platform/system/SystemMemory.h"

#include <unistd.h>

namespace parlo::platform {

// Multiplies the page count by the page size from sysconf; a failed or nonpositive read gives 0.
quint64 physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return quint64(pages) * quint64(pageSize);
}

} // namespace parlo::platform
