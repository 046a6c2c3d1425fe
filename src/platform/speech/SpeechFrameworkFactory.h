#pragma once

#include "platform/speech/SpeechFramework.h"

namespace parlo::platform {

// The system speech recogniser of this platform (on Linux: none, see LinuxSpeechFramework).
std::shared_ptr<SpeechFramework> makeSpeechFramework();

} // namespace parlo::platform
