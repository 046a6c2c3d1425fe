#pragma once

#include "platform/whisper/WhisperInference.h"

#include <memory>

namespace parlo {

// Keeps the engine from decoding a last sliver of audio (at most one second) as a
// window of its own: such a sliver after earlier segments is skipped, and a window
// whose base answer would leave such a sliver behind is taken to its end.
class WhisperTailSegmentSeeker final : public platform::WhisperSegmentSeeker {
public:
    explicit WhisperTailSegmentSeeker(std::shared_ptr<platform::WhisperSegmentSeeker> base);

    Answer findSeekPointAndSegments(const platform::WhisperDecodingResult& result,
                                    const platform::WhisperDecodingOptions& options, const Window& window,
                                    const platform::WhisperTokenizer* tokenizer) override;

private:
    std::shared_ptr<platform::WhisperSegmentSeeker> base_;
};

} // namespace parlo
