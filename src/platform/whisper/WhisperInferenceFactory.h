#pragma once

#include "platform/whisper/WhisperInference.h"

#include <memory>

namespace parlo::platform {

// The on-device Whisper engine of this platform (on Linux: whisper.cpp, see
// LinuxWhisperInference).
std::shared_ptr<WhisperInference> makeWhisperInference();

} // namespace parlo::platform
