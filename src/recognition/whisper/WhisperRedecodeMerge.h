#pragma once

#include "platform/whisper/WhisperInference.h"
#include "recognition/whisper/SpeechPresence.h"
#include "recognition/whisper/WhisperReplacementGuard.h"
#include "recognition/whisper/WhisperSegmentFilter.h"

#include <optional>
#include <vector>

// Putting a second decode of a window back into the take: which samples the window
// holds, the merged segments, and whether the second decode replaces the first.
namespace parlo::WhisperRedecodeMerge {

using Segments = std::vector<platform::WhisperSegment>;

// The samples of the window starting at `seek`: up to the next window of the first
// pass, or the end; empty when `seek` lies past the end.
struct Span {
    long long start = 0;
    long long end = 0;
};
Span windowSpan(const Segments& first, int seek, long long sampleCount);

// The working segments outside the window with the second decode's (moved to `start`),
// in time order (then window order); `isNew` marks the second decode's.
struct Merged {
    Segments segments;
    std::vector<bool> isNew;
};
Merged merge(const Segments& working, const Segments& again, int seek, long long start);

// What the second decode of window `seek` comes to: the guard's verdict over the
// suspects, the old and the new segments the filter keeps, and the new segments that
// are known hallucinations with enough voiced evidence behind them (left out of the
// text although the window was re-decoded).
struct Judgement {
    WhisperReplacementGuard::Verdict verdict = WhisperReplacementGuard::Verdict::dropped;
    Segments excluded;
};
Judgement judge(const Merged& merged, const Segments& first, const std::vector<WhisperSegmentFilter::Segment>& records,
                int seek, const std::vector<WhisperSegmentFilter::Segment>& suspects,
                const std::vector<bool>& speechFlags, const std::optional<SpeechPresence::Report>& presence,
                double seconds);

} // namespace parlo::WhisperRedecodeMerge
