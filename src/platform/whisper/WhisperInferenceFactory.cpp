/*
 * Returns a new LinuxWhisperInference on each call, as the platform's WhisperInference.
 */
#include "platform/whisper/WhisperInferenceFactory.h"

#include "platform/whisper/LinuxWhisperInference.h"

namespace parlo::platform {

std::shared_ptr<WhisperInference> makeWhisperInference()
{
    return std::make_shared<LinuxWhisperInference>();
}

} // namespace parlo::platform
