#pragma once

#include "recognition/whisper/WhisperSegmentFilter.h"

#include <QString>

#include <optional>
#include <vector>

namespace parlo {

// Decides which segments of a first decode go back for a second decode at
// temperature 0, and what the second decode of one window means for the text.
namespace WhisperReplacementGuard {

enum class Verdict {
    redecoded, // the second decode stands in place of the suspects
    extended, // the second decode repeats the suspect text and adds clearly more
    confirmed, // the first decode stands
    dropped, // neither decode is trustworthy for the suspects
};

QString name(Verdict verdict);

// Whether `needle` occurs in `haystack` with at most 2 edits (none below 8 characters).
bool approximatelyContains(const QString& haystack, const QString& needle);

// Indices of the segments to decode again. `windows`, when given, holds the window
// number of every segment; `takeSpeechSeconds` is the presence-confirmed speech of
// the whole take.
std::vector<int> segmentsToRedecode(const std::vector<WhisperSegmentFilter::Segment>& segments,
                                    const std::optional<std::vector<int>>& windows, double takeSpeechSeconds);

Verdict verdict(const std::vector<WhisperSegmentFilter::Segment>& suspects,
                const std::vector<WhisperSegmentFilter::Segment>& windowKept,
                const std::vector<WhisperSegmentFilter::Segment>& redecode);

} // namespace WhisperReplacementGuard

} // namespace parlo
