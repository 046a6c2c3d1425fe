#include "platform/system/VolumeCapacity.h"

#include <QStorageInfo>

namespace parlo::platform {

// Asks QStorageInfo about the volume holding the path; an invalid or not-ready volume gives
// nothing instead of a number.
std::optional<qint64> availableCapacity(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

} // namespace parlo::platform
