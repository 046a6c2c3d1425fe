#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace parlo::platform {

// Bytes available to this user on the volume that holds `path`, as the file system
// reports them (may be negative on a broken report); none when it cannot be read.
std::optional<qint64> availableCapacity(const QString& path);

} // namespace parlo::platform
