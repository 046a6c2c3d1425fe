#pragma once

#include "platform/whisper/WhisperInference.h"
#include "recognition/whisper/SpeechPresence.h"
#include "recognition/whisper/WhisperSegmentFilter.h"

#include <optional>
#include <vector>

namespace parlo {

// The evidence record of every decoded segment, in the segments' order: the engine's
// scores, the speech under the segment and under its decoding window, and, with a
// usable presence report, the voiced speech, spoken bursts, repeats and trailing
// fillers. `speechFlags` has one flag per 0.1 s of the take.
std::vector<WhisperSegmentFilter::Segment> makeFilterSegments(const std::vector<platform::WhisperSegment>& segments,
                                                              const std::vector<bool>& speechFlags,
                                                              const std::optional<SpeechPresence::Report>& report,
                                                              double audioSeconds);

} // namespace parlo
