/*
 * Wraps a base segment seeker and changes how windows that are at most one second long are
 * handled. A window like this, coming after earlier segments, is skipped without asking the base.
 * A window whose base answer would leave only such a remainder is jumped to its end instead.
 */
#include "recognition/whisper/WhisperTailSegmentSeeker.h"

#include "core/Characters.h"

#include <algorithm>

namespace parlo {

WhisperTailSegmentSeeker::WhisperTailSegmentSeeker(std::shared_ptr<platform::WhisperSegmentSeeker> base)
    : base_(std::move(base))
{
}

platform::WhisperSegmentSeeker::Answer
WhisperTailSegmentSeeker::findSeekPointAndSegments(const platform::WhisperDecodingResult& result,
                                                   const platform::WhisperDecodingOptions& options, const Window& window,
                                                   const platform::WhisperTokenizer* tokenizer)
{
    const int end = window.currentSeek + window.segmentSize;
    // For example, at 16 kHz a window of 16000 samples or fewer at a nonzero seek, after earlier
    // segments, seeks straight to end with no segments.
    if (window.currentSeek > 0 && window.allSegmentsCount > 0 && window.segmentSize >= 1
        && window.segmentSize <= window.sampleRate)
        return {end, std::vector<platform::WhisperSegment>()};

    Answer answer = base_->findSeekPointAndSegments(result, options, window, tokenizer);
    const bool hasText = answer.segments
        && std::any_of(answer.segments->begin(), answer.segments->end(), [](const platform::WhisperSegment& s) {
               return !core::Characters::trimmedWhitespaceAndNewlines(s.text).isEmpty();
           });
    const int rest = end - answer.seek;
    // For example: currentSeek 0, a window of 400000 samples (25 s), end 400000, and a base seek
    // of 390000 leaves rest 10000, which is at most 16000, so the seek moves to 400000 and the
    // base segments are kept.
    if (hasText && window.segmentSize < 30 * window.sampleRate && answer.seek > window.currentSeek && rest >= 1
        && rest <= window.sampleRate)
        return {end, answer.segments};
    return answer;
}

} // namespace parlo
