/*
 * Supplies the Linux running-applications source; each call creates a new, uniquely owned
 * instance.
 */
#include "platform/RunningApplicationsFactory.h"

#include "platform/LinuxRunningApplications.h"

namespace parlo::platform {

std::unique_ptr<RunningApplications> makeRunningApplications()
{
    return std::make_unique<LinuxRunningApplications>();
}

} // namespace parlo::platform
