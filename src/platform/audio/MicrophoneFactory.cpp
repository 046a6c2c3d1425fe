/*
 * Chooses the Qt Multimedia implementations of the microphone interfaces; each call returns a new
 * shared instance.
 */
#include "platform/audio/MicrophoneFactory.h"

#include "platform/audio/QtMicrophoneCapture.h"
#include "platform/audio/QtMicrophoneReader.h"

namespace parlo::platform {

std::shared_ptr<MicrophoneCapture> makeMicrophoneCapture()
{
    return std::make_shared<QtMicrophoneCapture>();
}

std::shared_ptr<MicrophoneDeviceReading> makeMicrophoneDeviceReader()
{
    return std::make_shared<QtMicrophoneReader>();
}

} // namespace parlo::platform
