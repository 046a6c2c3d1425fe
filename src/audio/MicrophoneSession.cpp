/*
 * Opens and runs one microphone capture. openWithTimeout tries the chosen device and then the
 * default input, each through make under its own deadline. startAsync runs the blocking start
 * under a deadline. start and stop both pass through MicrophoneStartGate, which decides whether a
 * start may begin and when tearDown, the input stream's stop, runs. microphoneSessionError maps
 * capture errors to session errors.
 */
#include "audio/MicrophoneSession.h"

#include "audio/BlockingCallTimeout.h"
#include "audio/Logging.h"

namespace parlo {

MicrophoneSessionError microphoneSessionError(const platform::MicrophoneCaptureError& error)
{
    using Kind = platform::MicrophoneCaptureError::Kind;
    switch (error.kind) {
    case Kind::noDevice:
        return MicrophoneSessionError::noDevice();
    case Kind::formatChanged:
        return MicrophoneSessionError::inputFormatChanged();
    case Kind::device:
        return MicrophoneSessionError::unit(error.step, error.status);
    }
    // Reached only for a kind outside the enumeration, which reads as no device.
    return MicrophoneSessionError::noDevice();
}

MicrophoneSession::MicrophoneSession(std::unique_ptr<platform::MicrophoneInputStream> input)
    : input_(std::move(input))
    , format_(input_->format())
{
}

MicrophoneSession::~MicrophoneSession()
{
    // Goes through the gate like any other stop, so the stream is torn down at most once.
    stop();
}

core::Expected<std::shared_ptr<MicrophoneSession>, MicrophoneSessionError>
MicrophoneSession::make(platform::MicrophoneCapture& capture, std::optional<quint32> deviceID)
{
    // 0 and nothing both mean the system default.
    if (deviceID == 0u)
        deviceID.reset();
    auto opened = capture.open(deviceID);
    if (!opened)
        return core::unexpected(microphoneSessionError(opened.error()));
    if (!(*opened)->format().isUsable())
        return core::unexpected(MicrophoneSessionError::noDevice());
    // The constructor is private, so the shared pointer is made with new instead of
    // std::make_shared.
    return std::shared_ptr<MicrophoneSession>(new MicrophoneSession(std::move(*opened)));
}

QCoro::Task<OperationResult<MicrophoneSession::Opened>>
MicrophoneSession::openWithTimeout(std::shared_ptr<platform::MicrophoneCapture> capture,
                                   std::optional<quint32> deviceID, double seconds)
{
    std::vector<std::optional<quint32>> candidates {deviceID};
    // A chosen device gets a second try with the default input; with no choice there is only one
    // candidate.
    if (deviceID)
        candidates.push_back(std::nullopt);

    MicrophoneSessionError lastError = MicrophoneSessionError::noDevice();
    for (const auto& candidate : candidates) {
        using Made = core::Expected<std::shared_ptr<MicrophoneSession>, MicrophoneSessionError>;
        // A session that opens only after its deadline is stopped at once.
        auto discard = [](Made late) {
            if (late)
                (*late)->stop();
        };
        auto work = [capture, candidate] { return make(*capture, candidate); };
        // An empty result means the deadline passed; a session opened after it goes to discard.
        auto opened = co_await BlockingCallTimeout::run(seconds, discard, work);
        if (!opened) {
            qCWarning(audioLog, "opening the microphone did not answer within %.1f s", seconds);
            lastError = MicrophoneSessionError::unresponsive(QStringLiteral("マイクを開く"));
            // Moves on to the next candidate; if this was the last candidate, this error is
            // returned.
            continue;
        }
        if (!*opened) {
            qCWarning(audioLog) << "opening the microphone failed:" << localizedDescription(opened->error());
            lastError = opened->error();
            continue;
        }
        // Fallback is reported only when a device was chosen and the default opened: device 7
        // chosen, 7 fails, default opens, so the flag is true.
        co_return Opened {std::move(**opened), deviceID.has_value() && !candidate.has_value()};
    }
    co_return failure(lastError);
}

QCoro::Task<OperationResult<void>> MicrophoneSession::startAsync(double seconds, BufferHandler handler)
{
    // The work keeps the session alive until a late start has returned and been
    // torn down by the gate.
    auto work = [self = shared_from_this(), handler = std::move(handler)]() mutable {
        // shared_from_this needs the session to be owned by a shared_ptr, which make provides.
        return self->start(std::move(handler));
    };
    // A start that returns after the deadline is dropped; a stop requested in the meantime tears
    // it down through the gate.
    auto ignoreLateStart = [](OperationResult<void>) {};
    auto started = co_await BlockingCallTimeout::run(seconds, ignoreLateStart, std::move(work));
    if (!started) {
        qCWarning(audioLog, "starting the recording did not answer within %.1f s", seconds);
        co_return failure(MicrophoneSessionError::unresponsive(QStringLiteral("録音を開始")));
    }
    co_return std::move(*started);
}

OperationResult<void> MicrophoneSession::start(BufferHandler handler)
{
    // Refused once a stop has been requested; the start is then reported as cancelled.
    if (!gate_.beginStart())
        return cancelled();
    auto started = input_->start(std::move(handler));
    // True when a stop arrived while the start was blocked; the teardown runs now, even if the
    // start failed.
    if (gate_.endStart())
        tearDown();
    if (!started) {
        const MicrophoneSessionError error = microphoneSessionError(started.error());
        qCWarning(audioLog) << "starting the recording failed:" << localizedDescription(error);
        return failure(error);
    }
    return {};
}

void MicrophoneSession::stop()
{
    // Tears down here only when the gate allows it; a stop that arrives during a blocked start is
    // carried out by start once the start returns.
    if (gate_.requestStop())
        tearDown();
}

void MicrophoneSession::tearDown()
{
    input_->stop();
}

std::optional<quint32> MicrophoneSession::currentDevice() const
{
    // After a stop the stream is not asked for its device, so the monitor sees none.
    if (gate_.state().stopped)
        return std::nullopt;
    return input_->currentDevice();
}

} // namespace parlo
