#pragma once

#include "core/Expected.h"
#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace parlo::platform {

// Why an input could not be opened or started.
struct MicrophoneCaptureError {
    enum class Kind {
        noDevice, // no input, or one that reports no usable format
        formatChanged, // the default input changed between opening and starting
        device, // a step of the device failed with a status
    };

    Kind kind = Kind::noDevice;
    QString step; // for `device`: which step ("device", "start", …)
    qint32 status = 0; // for `device`: the backend's status code

    static MicrophoneCaptureError noDevice() { return {Kind::noDevice, {}, 0}; }
    static MicrophoneCaptureError formatChanged() { return {Kind::formatChanged, {}, 0}; }
    static MicrophoneCaptureError device(QString step, qint32 status) { return {Kind::device, std::move(step), status}; }

    bool operator==(const MicrophoneCaptureError&) const = default;
};

// Receives every captured buffer on the capture thread. The buffer is reused for the
// next cycle: a receiver that keeps audio copies it. It must not block.
using AudioBufferHandler = std::function<void(AudioBuffer& buffer)>;

// One opened microphone.
//
// Contract: `start` and `stop` may block inside the sound system for a long time and
// are called off the main thread, never at the same time (the owner serialises them).
// Buffers reach the handler on the capture thread, in the fixed `format`, at most
// `maximumFrames` frames each, from a successful `start` until `stop` returns; after
// that the handler is never called again.
class MicrophoneInputStream {
public:
    static constexpr qsizetype maximumFrames = 4096;

    virtual ~MicrophoneInputStream() = default;

    // 32-bit float, one plane per channel, at most 2 channels.
    virtual AudioFormat format() const = 0;
    virtual core::Expected<void, MicrophoneCaptureError> start(AudioBufferHandler handler) = 0;
    // Stops capture and releases the device. Safe to call more than once, and without
    // a start.
    virtual void stop() = 0;
    // The device the audio comes from, as a device number of `MicrophoneDeviceReading`;
    // nothing when unknown. Thread-safe.
    virtual std::optional<quint32> currentDevice() const = 0;
};

// Opens microphones.
//
// Contract: `open` may block or hang inside the sound system; call it off the main
// thread. Thread-safe.
class MicrophoneCapture {
public:
    virtual ~MicrophoneCapture() = default;

    // The system default input for nothing (or device number 0), otherwise the device
    // with that number.
    virtual core::Expected<std::unique_ptr<MicrophoneInputStream>, MicrophoneCaptureError>
    open(std::optional<quint32> deviceID) = 0;
};

} // namespace parlo::platform
