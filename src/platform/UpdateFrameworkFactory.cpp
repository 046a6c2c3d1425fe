/*
 * Constructs the Linux update framework and passes ownership to the caller as a unique pointer.
 */
#include "platform/UpdateFrameworkFactory.h"

#include "platform/LinuxUpdateFramework.h"

namespace parlo::platform {

std::unique_ptr<UpdateFramework> makeUpdateFramework()
{
    return std::make_unique<LinuxUpdateFramework>();
}

} // namespace parlo::platform
