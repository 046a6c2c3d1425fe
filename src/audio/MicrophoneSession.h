#pragma once

#include "audio/MicrophoneSessionError.h"
#include "audio/MicrophoneStartGate.h"
#include "audio/OperationFailure.h"
#include "platform/audio/MicrophoneCapture.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace parlo {

// The capture of one recording: the default input or a chosen device, opened and
// started under deadlines because both can hang inside the sound system. Buffers reach
// the handler on the capture thread. A stop requested while the start is still blocked
// takes effect as soon as the start returns (MicrophoneStartGate).
//
// Contract: create with `openWithTimeout` (or `make`), start once with `startAsync`,
// `stop` any number of times from any thread. Dropping the last reference stops it.
class MicrophoneSession : public std::enable_shared_from_this<MicrophoneSession> {
public:
    using BufferHandler = platform::AudioBufferHandler;

    struct Opened {
        std::shared_ptr<MicrophoneSession> session;
        bool fellBackToDefault = false; // the chosen device failed; the default input is open
    };

    // Opens the device (nothing: the system default), falling back to the default
    // input when a chosen device fails; each candidate has its own deadline. The error
    // of the last candidate tried, a time-out as `unresponsive` "マイクを開く". Main thread.
    static QCoro::Task<OperationResult<Opened>> openWithTimeout(std::shared_ptr<platform::MicrophoneCapture> capture,
                                                                std::optional<quint32> deviceID, double seconds);

    // Opens one candidate, blocking: nothing or 0 is the default input.
    static core::Expected<std::shared_ptr<MicrophoneSession>, MicrophoneSessionError>
    make(platform::MicrophoneCapture& capture, std::optional<quint32> deviceID);

    ~MicrophoneSession();
    MicrophoneSession(const MicrophoneSession&) = delete;
    MicrophoneSession& operator=(const MicrophoneSession&) = delete;

    // Starts capture under a deadline (`unresponsive` "録音を開始"); a cancellation when
    // stopped before the start began. Main thread.
    QCoro::Task<OperationResult<void>> startAsync(double seconds, BufferHandler handler);

    // The blocking start, through the gate. Any thread.
    OperationResult<void> start(BufferHandler handler);

    // Stops capture; respects the gate, tears down at most once. Any thread.
    void stop();

    // The format in which buffers reach the handler (32-bit float, one plane per
    // channel, at most 2 channels).
    const platform::AudioFormat& format() const { return format_; }
    // The device the audio comes from, for the level monitor; nothing once torn down.
    std::optional<quint32> currentDevice() const;

private:
    explicit MicrophoneSession(std::unique_ptr<platform::MicrophoneInputStream> input);
    void tearDown();

    std::unique_ptr<platform::MicrophoneInputStream> input_;
    const platform::AudioFormat format_;
    MicrophoneStartGate gate_;
};

MicrophoneSessionError microphoneSessionError(const platform::MicrophoneCaptureError& error);

} // namespace parlo
