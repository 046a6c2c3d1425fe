/*
 * Builds this platform's update backend, the Linux one, which reports itself unavailable.
 */
#include "platform/updates/UpdateFrameworkFactory.h"

#include "platform/updates/LinuxUpdateFramework.h"

namespace parlo::platform {

std::unique_ptr<UpdateFramework> makeUpdateFramework()
{
    return std::make_unique<LinuxUpdateFramework>();
}

} // namespace parlo::platform
