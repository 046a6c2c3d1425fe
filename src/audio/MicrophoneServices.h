#pragma once

#include "audio/MicrophonePermission.h"
#include "platform/audio/MicrophoneCapture.h"
#include "platform/audio/MicrophoneDeviceReading.h"
#include "platform/settings/SettingsStore.h"

#include <memory>

namespace parlo {

// What a recogniser needs to record: the microphones, the device questions (to name
// the device in use), the permission and the user defaults (quiet-input thresholds).
// The application's composition code builds it once; tests give fakes.
struct MicrophoneServices {
    std::shared_ptr<platform::MicrophoneCapture> capture;
    std::shared_ptr<const platform::MicrophoneDeviceReading> reader;
    MicrophonePermission permission = MicrophonePermission::systemDefault();
    std::shared_ptr<platform::SettingsStore> settings;
};

} // namespace parlo
