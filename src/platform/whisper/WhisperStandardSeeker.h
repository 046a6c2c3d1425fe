#pragma once

#include "platform/whisper/WhisperInference.h"

namespace parlo::platform {

// The usual rule for where the next window starts: after a window whose tokens end in a
// pair of timestamps the decode goes on from the last such pair, and text after it is
// decoded again with the next window; otherwise (a single closing timestamp, or none at
// all) the next window starts where this one ends.
class WhisperStandardSeeker final : public WhisperSegmentSeeker {
public:
    Answer findSeekPointAndSegments(const WhisperDecodingResult& result, const WhisperDecodingOptions& options,
                                    const Window& window, const WhisperTokenizer* tokenizer) override;
};

} // namespace parlo::platform
