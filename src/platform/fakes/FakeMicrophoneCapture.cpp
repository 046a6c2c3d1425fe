/*
 * Scripts microphones whose opens and starts can fail or block, and lets a test push audio into
 * the started stream. Every stream shares one State with the capture, guarded by its mutex and
 * counting opens, starts, teardowns and open requests. `open` picks an Input and returns a
 * FakeInputStream, whose `start` adds it to `running`. `deliver` sends buffers to the newest
 * running stream. Each stream takes the state mutex before its own `deliveryMutex`, so `stop`
 * cannot return while a delivery is running.
 */
#include "platform/fakes/FakeMicrophoneCapture.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace parlo::platform {

struct FakeMicrophoneCapture::State {
    mutable std::mutex mutex;
    std::condition_variable released;
    // Once set it is never reset, so every later blocking open or start returns at once.
    bool blockingReleased = false;
    Input defaultInput;
    std::map<quint32, Input> devices;
    int opens = 0;
    int starts = 0;
    int teardowns = 0;
    std::vector<std::optional<quint32>> requests;
    // Streams take themselves out in `stop`, which the destructor calls, so no destroyed stream
    // stays listed.
    std::vector<MicrophoneInputStream*> running; // FakeInputStreams, in start order

    void waitUntilReleased(std::unique_lock<std::mutex>& lock)
    {
        // The wait releases the state mutex while blocked, so other calls can proceed and
        // `releaseBlocked` can take it.
        released.wait(lock, [this] { return blockingReleased; });
    }
};

namespace {

struct FakeInputStream final : MicrophoneInputStream {
    FakeInputStream(std::shared_ptr<FakeMicrophoneCapture::State> state, FakeMicrophoneCapture::Input input,
           std::optional<quint32> device)
        : state(std::move(state))
        , input(std::move(input))
        , device(device)
        , buffer(AudioBuffer::make(this->input.format, maximumFrames))
    {
    }
    // Destroying a stream that was never stopped still counts one teardown.
    ~FakeInputStream() override { stop(); }

    AudioFormat format() const override { return input.format; }

    core::Expected<void, MicrophoneCaptureError> start(AudioBufferHandler receiver) override
    {
        std::unique_lock lock(state->mutex);
        // The wait happens under the state mutex, so no counter moves while this start is blocked.
        if (input.startBlocks)
            state->waitUntilReleased(lock);
        // A failed start counts nothing and does not join `running`.
        if (input.startError)
            return core::unexpected(*input.startError);
        // The handler is set under the delivery lock, so a delivery never reads it while it is
        // being set.
        std::lock_guard delivering(deliveryMutex);
        handler = std::move(receiver);
        ++state->starts;
        state->running.push_back(this);
        return {};
    }

    void stop() override
    {
        std::lock_guard lock(state->mutex);
        // Only the first stop counts a teardown, so a stream stopped by hand and then destroyed is
        // counted once.
        if (stopped)
            return;
        stopped = true;
        ++state->teardowns;
        std::erase(state->running, this);
        std::lock_guard delivering(deliveryMutex); // waits for a delivery in progress
        // Later deliveries see no handler and return false.
        handler = nullptr;
    }

    std::optional<quint32> currentDevice() const override { return device; }

    std::shared_ptr<FakeMicrophoneCapture::State> state;
    FakeMicrophoneCapture::Input input;
    std::optional<quint32> device;
    std::unique_ptr<AudioBuffer> buffer;
    std::mutex deliveryMutex;
    AudioBufferHandler handler;
    // A stream stopped before it ever started is also counted as a teardown.
    bool stopped = false; // under state->mutex
};

FakeInputStream* runningStream(FakeMicrophoneCapture::State& state)
{
    // Only FakeInputStream::start adds entries, so the cast matches the stored type.
    return state.running.empty() ? nullptr : static_cast<FakeInputStream*>(state.running.back());
}

} // namespace

FakeMicrophoneCapture::FakeMicrophoneCapture()
    : state_(std::make_shared<State>())
{
}

FakeMicrophoneCapture::~FakeMicrophoneCapture()
{
    // Lets any thread still blocked in an open or start return.
    releaseBlocked();
}

void FakeMicrophoneCapture::setDefaultInput(Input input)
{
    std::lock_guard lock(state_->mutex);
    state_->defaultInput = std::move(input);
}

void FakeMicrophoneCapture::setDevice(quint32 id, Input input)
{
    std::lock_guard lock(state_->mutex);
    state_->devices[id] = std::move(input);
}

void FakeMicrophoneCapture::releaseBlocked()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->blockingReleased = true;
    }
    // Waiters are notified after the mutex is released.
    state_->released.notify_all();
}

int FakeMicrophoneCapture::opens() const
{
    std::lock_guard lock(state_->mutex);
    return state_->opens;
}

int FakeMicrophoneCapture::starts() const
{
    std::lock_guard lock(state_->mutex);
    return state_->starts;
}

int FakeMicrophoneCapture::teardowns() const
{
    std::lock_guard lock(state_->mutex);
    return state_->teardowns;
}

int FakeMicrophoneCapture::runningStreams() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->running.size());
}

std::vector<std::optional<quint32>> FakeMicrophoneCapture::openRequests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

bool FakeMicrophoneCapture::deliver(const AudioBuffer& source)
{
    std::unique_lock lock(state_->mutex);
    FakeInputStream* stream = runningStream(*state_);
    if (!stream)
        return false;
    std::lock_guard delivering(stream->deliveryMutex);
    // The delivery lock is taken before the state lock is released, so the stream cannot be torn
    // down in between.
    lock.unlock(); // a handler may take its time; stop waits for it on deliveryMutex
    // False also when the stream's buffer refuses to copy the source.
    if (!stream->handler || !stream->buffer || !stream->buffer->copyFrom(source))
        return false;
    stream->handler(*stream->buffer);
    return true;
}

bool FakeMicrophoneCapture::deliverSamples(const std::vector<float>& samples)
{
    AudioFormat format;
    {
        std::lock_guard lock(state_->mutex);
        FakeInputStream* stream = runningStream(*state_);
        if (!stream)
            return false;
        format = stream->input.format;
    }
    // In buffers of at most maximumFrames, as a capture delivers them.
    for (size_t offset = 0; offset < samples.size(); offset += MicrophoneInputStream::maximumFrames) {
        // Example: if maximumFrames were 1024, 2500 samples would go as buffers of 1024, 1024 and
        // 452 frames.
        const size_t frames = std::min(samples.size() - offset, size_t(MicrophoneInputStream::maximumFrames));
        auto buffer = AudioBuffer::make(format, qsizetype(frames));
        if (!buffer)
            return false;
        buffer->setFrameLength(qsizetype(frames));
        for (int channel = 0; channel < format.channelCount; ++channel) {
            float* data = buffer->floatChannel(channel);
            for (size_t i = 0; data && i < frames; ++i)
                data[i * size_t(buffer->floatStride())] = samples[offset + i];
        }
        // Each buffer looks up the running stream again, so if that stream stops midway the rest
        // is not delivered and the result is false.
        if (!deliver(*buffer))
            return false;
    }
    // An empty sample list delivers nothing but still returns true when a stream runs.
    return true;
}

core::Expected<std::unique_ptr<MicrophoneInputStream>, MicrophoneCaptureError>
FakeMicrophoneCapture::open(std::optional<quint32> deviceID)
{
    std::unique_lock lock(state_->mutex);
    // The request is recorded before any failure, so failed opens appear in `openRequests` too.
    state_->requests.push_back(deviceID);
    // A device id of 0 is handled like no id: the default input.
    const bool isDefault = !deviceID || *deviceID == 0;
    Input input;
    if (isDefault) {
        input = state_->defaultInput;
    } else {
        const auto found = state_->devices.find(*deviceID);
        if (found == state_->devices.end())
            return core::unexpected(MicrophoneCaptureError::device(QStringLiteral("device"), -1));
        input = found->second;
    }
    if (input.openBlocks)
        state_->waitUntilReleased(lock);
    if (input.openError)
        return core::unexpected(*input.openError);
    if (!input.format.isUsable())
        return core::unexpected(MicrophoneCaptureError::noDevice());
    ++state_->opens;
    // A default open reports the fixed device 100 instead of no device.
    std::optional<quint32> device = isDefault ? std::optional<quint32>(100) : deviceID;
    return std::unique_ptr<MicrophoneInputStream>(std::make_unique<FakeInputStream>(state_, std::move(input), device));
}

} // namespace parlo::platform
