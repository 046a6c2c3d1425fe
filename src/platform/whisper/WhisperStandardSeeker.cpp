/*
 * Picks where the next Whisper window starts from this window's decoded tokens, and keeps only the
 * segments that end by then. Tokens at or above the window's time token are timestamps, and each
 * timestamp step is worth 320 samples.
 */
#include "platform/whisper/WhisperStandardSeeker.h"

namespace parlo::platform {

namespace {

constexpr int samplesPerTimestep = 320; // 0.02 s at 16 kHz

} // namespace

WhisperSegmentSeeker::Answer WhisperStandardSeeker::findSeekPointAndSegments(const WhisperDecodingResult& result,
                                                                             const WhisperDecodingOptions&,
                                                                             const Window& window, const WhisperTokenizer*)
{
    const int end = window.currentSeek + window.segmentSize;
    const std::vector<int>& tokens = result.tokens;
    const auto isTime = [&](int token) { return token >= window.timeToken; };
    const std::size_t n = tokens.size();
    const bool singleTimestampEnding = n >= 2 && !isTime(tokens[n - 2]) && isTime(tokens[n - 1]);
    std::size_t lastPair = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (isTime(tokens[i]) && isTime(tokens[i - 1]))
            lastPair = i;
    }
    if (lastPair == 0 || singleTimestampEnding)
        return {end, result.segments};

    // The first token of the last pair gives the offset. A pair starting at time token + 50 moves
    // the seek by 50 × 320 = 16000 samples, one second at 16 kHz.
    const int seek = window.currentSeek + (tokens[lastPair - 1] - window.timeToken) * samplesPerTimestep;
    // A pair at offset zero, or at or past the window's end, gives no progress inside the window,
    // so the seek falls back to the end.
    if (seek <= window.currentSeek || seek >= end)
        return {end, result.segments};
    std::vector<WhisperSegment> kept;
    // The 1 ms slack keeps a segment that ends exactly at the seek point, despite float rounding.
    const float until = float(seek) / float(window.sampleRate) + 0.001f;
    for (const WhisperSegment& segment : result.segments) {
        if (segment.end <= until)
            kept.push_back(segment);
    }
    return {seek, kept};
}

} // namespace parlo::platform
