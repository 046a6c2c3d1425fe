/*
 * Returns a new LinuxSpeechFramework on each call, as this platform's SpeechFramework.
 */
#include "platform/speech/SpeechFrameworkFactory.h"

#include "platform/speech/LinuxSpeechFramework.h"

namespace parlo::platform {

std::shared_ptr<SpeechFramework> makeSpeechFramework()
{
    return std::make_shared<LinuxSpeechFramework>();
}

} // namespace parlo::platform
