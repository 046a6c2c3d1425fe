/*
 * Each call makes a new Linux speech framework, shared-owned through its base interface.
 */
#include "platform/SpeechFrameworkFactory.h"

#include "platform/LinuxSpeechFramework.h"

namespace parlo::platform {

std::shared_ptr<SpeechFramework> makeSpeechFramework()
{
    return std::make_shared<LinuxSpeechFramework>();
}

} // namespace parlo::platform
