#pragma once

#include "platform/whisper/WhisperInference.h"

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

    // Checks the file, then loads it; every failure is a Japanese text.
    static core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
    load(const WhisperEngineConfiguration& configuration, std::shared_ptr<WhisperSegmentSeeker> standardSeeker,
         Threads threads);

    std::shared_ptr<const WhisperTokenizer> tokenizer() const override { return tokenizer_; }
    core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
    transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
               const WhisperProgressCallback& progress) override;

    struct Window; // one decoded window

private:
    WhisperCppModel(Context context, State state, std::shared_ptr<WhisperSegmentSeeker> seeker, Threads threads);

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
};

} // namespace parlo::platform
