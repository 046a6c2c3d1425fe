#pragma once

#include "platform/updates/UpdateFramework.h"

#include <memory>

namespace parlo::platform {

// The update framework of this platform (on Linux: none, see LinuxUpdateFramework).
std::unique_ptr<UpdateFramework> makeUpdateFramework();

} // namespace parlo::platform
