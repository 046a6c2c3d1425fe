#pragma once

#include "platform/audio/MicrophoneCapture.h"

#include <map>
#include <memory>
#include <vector>

namespace parlo::platform {

// The microphones of tests: formats, failures, blocking opens and starts are scripted,
// and buffers are delivered by the test on the thread it chooses.
//
//   auto capture = std::make_shared<FakeMicrophoneCapture>();
//   capture->setDevice(7, {.format = AudioFormat::standard(44100, 2)});
//   … start a recording …
//   capture->deliverSamples(std::vector<float>(4096, 0.1f));
class FakeMicrophoneCapture final : public MicrophoneCapture {
public:
    struct Input {
        AudioFormat format = AudioFormat::standard(48000, 1);
        std::optional<MicrophoneCaptureError> openError;
        std::optional<MicrophoneCaptureError> startError;
        bool openBlocks = false; // `open` waits for releaseBlocked()
        bool startBlocks = false; // `start` waits for releaseBlocked()
    };

    FakeMicrophoneCapture();
    ~FakeMicrophoneCapture() override;

    // The default input starts as a working 48 kHz mono input; devices are unknown
    // (opening one fails at the step "device") until set.
    void setDefaultInput(Input input);
    void setDevice(quint32 id, Input input);
    // Lets every blocked open and start return, now and later.
    void releaseBlocked();

    int opens() const; // successful opens
    int starts() const; // successful starts
    int teardowns() const; // streams stopped after opening (each counted once)
    int runningStreams() const; // started and not yet stopped
    std::vector<std::optional<quint32>> openRequests() const; // every open call, in order

    // Hands a buffer to the handler of the most recently started running stream, on the
    // calling thread. False when no stream runs.
    bool deliver(const AudioBuffer& buffer);
    // The same mono samples in every channel of the running stream's format, in buffers
    // of at most MicrophoneInputStream::maximumFrames.
    bool deliverSamples(const std::vector<float>& samples);

    core::Expected<std::unique_ptr<MicrophoneInputStream>, MicrophoneCaptureError>
    open(std::optional<quint32> deviceID) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace parlo::platform
