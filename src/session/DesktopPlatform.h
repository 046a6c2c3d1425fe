#pragma once

#include "session/AppModelPlatform.h"

#include <memory>

namespace parlo {

class ClipboardPaste;
class MailComposer;
class MailReader;

namespace platform {
struct DesktopServices;
class MicrophoneDeviceReading;
} // namespace platform

// The layers the model's desktop closures work over; all must outlive the model.
struct DesktopLayers {
    platform::DesktopServices& services;
    ClipboardPaste& paste;
    MailComposer& mailComposer;
    MailReader& mailReader;
    std::shared_ptr<const platform::MicrophoneDeviceReading> microphones;
};

// The closures over this desktop's real layers. Left at their defaults, for the
// composition code to fill with the widget toolkit: playAlertSound, isComposingText,
// chooseExportLocation.
AppModelPlatform desktopPlatform(const DesktopLayers& layers);

} // namespace parlo
