/*
 * Declares the factory that hands its caller a RunningApplications implementation.
 */
#pragma once

#include "platform/desktop/RunningApplications.h"

#include <memory>

namespace parlo::platform {

std::unique_ptr<RunningApplications> makeRunningApplications();

} // namespace parlo::platform
