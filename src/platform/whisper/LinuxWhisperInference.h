#pragma once

#include "platform/whisper/WhisperCppModel.h"
#include "platform/whisper/WhisperInference.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace parlo::platform {

// Where a load goes and the notice it carries. A load that asks for the GPU goes to the
// processor when a decode failed on the GPU before (the GPU is not asked again), when
// there is no GPU (`firstGPU`) or when it does not start (`starts`); else onto the GPU.
// The caller adds the flag a failed decode sets.
WhisperCppModel::Target whisperLoadTarget(bool asksForGPU, bool gpuFailedBefore,
                                          const std::function<std::optional<WhisperGPU>()>& firstGPU,
                                          const std::function<bool(const WhisperGPU&)>& starts);

// Whisper on whisper.cpp (built in: the CPU backend and, where the build has it, ggml's
// Vulkan backend for GPUs). A build is one ggml model file, `modelName` inside
// `modelFolder`; it is read through and checked before whisper.cpp sees it. Each window
// is decoded with the threads WhisperThreads chooses from the load of the machine just
// before it. A load that asks for the GPU goes onto the first GPU of ggml's list that is
// not emulated on the processor, or to the processor with a notice (see WhisperInference).
// whisper.cpp's own log lines go to the debug level of the "parlo.whisper" log category.
class LinuxWhisperInference final : public WhisperInference {
public:
    // `threads`: how many threads every decode uses; none to choose them by the machine's
    // load before each window. `acceptsSoftwareGPUs`: a GPU emulated on the processor
    // (Mesa's lavapipe, chosen with GGML_VK_VISIBLE_DEVICES) counts as a GPU; for tests.
    explicit LinuxWhisperInference(std::optional<int> threads = std::nullopt, bool acceptsSoftwareGPUs = false);

    std::optional<QString> unavailableReason() const override;
    std::optional<QString> gpuUnavailableReason() const override;
    std::shared_ptr<WhisperSegmentSeeker> defaultSegmentSeeker() const override;
    core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration) override;

private:
    WhisperCppModel::Target target(const WhisperEngineConfiguration& configuration) const;

    std::optional<int> threads_;
    bool acceptsSoftwareGPUs_;
    // Set by a model whose decode failed on the GPU: later loads go to the processor.
    std::shared_ptr<std::atomic<bool>> gpuFailed_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace parlo::platform
