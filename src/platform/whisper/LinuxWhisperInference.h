#pragma once

#include "platform/whisper/WhisperInference.h"

namespace parlo::platform {

// Whisper on whisper.cpp (built in, CPU backend). A build is one ggml model file,
// `modelName` inside `modelFolder`; it is read through and checked before whisper.cpp
// sees it. Each window is decoded with the threads WhisperThreads chooses from the load
// of the machine just before it. whisper.cpp's own log lines go to the debug level of the
// "parlo.whisper" log category.
class LinuxWhisperInference final : public WhisperInference {
public:
    // `threads`: how many threads every decode uses; none to choose them by the machine's
    // load before each window.
    explicit LinuxWhisperInference(std::optional<int> threads = std::nullopt);

    std::optional<QString> unavailableReason() const override;
    std::optional<QString> gpuUnavailableReason() const override;
    std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const override;
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) override;

private:
    std::optional<int> threads_;
};

} // namespace parlo::platform
