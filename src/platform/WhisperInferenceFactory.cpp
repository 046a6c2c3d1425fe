/*
 * Hands out a new LinuxWhisperInference, shared-owned, as a WhisperInference.
 */
#include "platform/WhisperInferenceFactory.h"

#include "platform/LinuxWhisperInference.h"

namespace parlo::platform {

std::shared_ptr<WhisperInference> makeWhisperInference()
{
    return std::make_shared<LinuxWhisperInference>();
}

} // namespace parlo::platform
