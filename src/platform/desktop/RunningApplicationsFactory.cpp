/*
 * Builds the running-applications service, which here is always the Linux implementation.
 */
#include "platform/desktop/RunningApplicationsFactory.h"

#include "platform/desktop/LinuxRunningApplications.h"

namespace parlo::platform {

std::unique_ptr<RunningApplications> makeRunningApplications()
{
    return std::make_unique<LinuxRunningApplications>();
}

} // namespace parlo::platform
