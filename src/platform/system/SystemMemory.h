#pragma once

#include <QtGlobal>

namespace parlo::platform {

// The machine's physical memory in bytes; 0 when it cannot be read.
quint64 physicalMemoryBytes();

} // namespace parlo::platform
