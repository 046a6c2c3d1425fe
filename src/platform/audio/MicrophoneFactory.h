#pragma once

#include "platform/audio/MicrophoneCapture.h"
#include "platform/audio/MicrophoneDeviceReading.h"

#include <memory>

namespace parlo::platform {

// The microphones and device questions of this platform (Qt Multimedia on Linux).
std::shared_ptr<MicrophoneCapture> makeMicrophoneCapture();
std::shared_ptr<MicrophoneDeviceReading> makeMicrophoneDeviceReader();

} // namespace parlo::platform
