#pragma once

#include "platform/whisper/WhisperInference.h"

namespace parlo::platform {

// Whisper on whisper.cpp (built in, CPU backend). A build is one ggml model file,
// `modelName` inside `modelFolder`; it is read through and checked before whisper.cpp
// sees it. Decodes use the machine's physical cores but one, which is left to the user
// interface. whisper.cpp's own log lines go to the debug level of the "parlo.whisper"
// log category.
class LinuxWhisperInference final : public WhisperInference {
public:
    // `threads`: how many threads a decode uses; none for decodingThreads().
    explicit LinuxWhisperInference(std::optional<int> threads = std::nullopt);

    std::optional<QString> unavailableReason() const override;
    std::optional<QString> gpuUnavailableReason() const override;
    std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const override;
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) override;

    // Physical cores (or logical ones where the topology cannot be read) less one, at
    // least one.
    static int decodingThreads();

private:
    int threads_;
};

} // namespace parlo::platform
