#pragma once

#include "platform/whisper/WhisperGPUDevices.h"
#include "platform/whisper/WhisperInference.h"

#include <atomic>

#include <functional>
#include <memory>
#include <mutex>

struct whisper_context;
struct whisper_state;

namespace parlo::platform {

// A Whisper model loaded into whisper.cpp. whisper.cpp decodes one 30-second window per
// call here; the windows, their temperature fallback, the no-speech rule and the seek
// between windows are this class's, so every option and the segment seeker apply.
class WhisperCppModel final : public WhisperModelInstance {
public:
    struct ContextFree {
        void operator()(whisper_context* context) const;
    };
    struct StateFree {
        void operator()(whisper_state* state) const;
    };
    using Context = std::shared_ptr<whisper_context>; // shared with the tokenizer
    using State = std::unique_ptr<whisper_state, StateFree>;
    // How many threads the next window is decoded with; asked before each window.
    using Threads = std::function<int()>;

    // Where the model is loaded: onto `gpu` when set, else onto the processor, with
    // `notice` where a GPU was asked for. A decode that fails on the GPU sets `gpuFailed`.
    struct Target {
        std::optional<WhisperGPU> gpu;
        std::optional<QString> notice;
        std::shared_ptr<std::atomic<bool>> gpuFailed;
    };

    // Checks the file, then loads it; a model that does not load onto the GPU is loaded
    // onto the processor, with the notice. Every failure is a Japanese text.
    static core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration, std::shared_ptr<WhisperSegmentSeeker> standardSeeker,
         Threads threads, Target target);

    WhisperPlacement placement() const override { return placement_; }

    std::shared_ptr<const WhisperTokenizer> tokenizer() const override { return tokenizer_; }
    core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
    transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
               const WhisperProgressCallback& progress) override;

    struct Window; // one decoded window

private:
    WhisperCppModel(Context context, State state, std::shared_ptr<WhisperSegmentSeeker> seeker, Threads threads,
                    WhisperPlacement placement, std::shared_ptr<std::atomic<bool>> gpuFailed);

    core::Expected<Window, WhisperInferenceError> decodeWindow(const std::vector<float>& samples, int seek, int size,
                                                               const WhisperDecodingOptions& options, float temperature,
                                                               const std::vector<int>& context, const QString& before,
                                                               int windowId, const WhisperProgressCallback& progress);

    std::mutex decoding_; // one decode at a time
    Context context_;
    State state_;
    std::shared_ptr<const WhisperTokenizer> tokenizer_;
    std::shared_ptr<WhisperSegmentSeeker> seeker_;
    Threads threads_;
    WhisperPlacement placement_;
    std::shared_ptr<std::atomic<bool>> gpuFailed_;
};

} // namespace parlo::platform
