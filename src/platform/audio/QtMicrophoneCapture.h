#pragma once

#include "platform/audio/MicrophoneCapture.h"

namespace parlo::platform {

// Microphones through Qt Multimedia (PulseAudio or PipeWire on Linux). Each started
// input captures on a thread of its own and delivers 32-bit float buffers, one plane
// per channel, at the device's preferred rate with at most 2 channels.
class QtMicrophoneCapture final : public MicrophoneCapture {
public:
    core::Expected<std::unique_ptr<MicrophoneInputStream>, MicrophoneCaptureError>
    open(std::optional<quint32> deviceID) override;
};

} // namespace parlo::platform
