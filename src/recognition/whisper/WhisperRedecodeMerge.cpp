/*
 * Three steps for one window decoded a second time, used in order. `windowSpan` gives the samples
 * to decode again, `merge` places the new segments among the working ones, and `judge` scores the
 * merged list with the segment filter and asks the replacement guard for a verdict. Segment `seek`
 * values are compared with sample counts, so they share the unit of `sampleCount`.
 */
#include "recognition/whisper/WhisperRedecodeMerge.h"

#include "recognition/whisper/WhisperSegmentRecords.h"

#include <algorithm>
#include <numeric>

namespace parlo::WhisperRedecodeMerge {

namespace Filter = WhisperSegmentFilter;
using Verdict = WhisperReplacementGuard::Verdict;

// `start` is `seek` clamped into the take, and `end` is the smallest first-pass seek past it.
// Example: seeks 0, 0 and 480000 in 960000 samples give [0, 480000) for seek 0 and [480000,
// 960000) for seek 480000. A seek past the end gives an empty span at `sampleCount`.
Span windowSpan(const Segments& first, int seek, long long sampleCount)
{
    const long long start = std::clamp<long long>(seek, 0, sampleCount);
    long long end = sampleCount;
    for (const platform::WhisperSegment& segment : first)
        if (segment.seek > seek)
            end = std::min<long long>(end, segment.seek);
    return {start, std::max(end, start)};
}

// Every working segment of window `seek` is removed, and the second decode's segments are moved by
// `start` and marked new. An index permutation is sorted so that `isNew` stays aligned with
// `segments`. The sort is stable, so segments tied on start and seek keep old-before-new order.
Merged merge(const Segments& working, const Segments& again, int seek, long long start)
{
    Merged unsorted;
    for (const platform::WhisperSegment& segment : working) {
        if (segment.seek != seek) {
            unsorted.segments.push_back(segment);
            unsorted.isNew.push_back(false);
        }
    }
    for (const platform::WhisperSegment& segment : again) {
        unsorted.segments.push_back(platform::shifted(segment, int(start)));
        unsorted.isNew.push_back(true);
    }
    std::vector<std::size_t> order(unsorted.segments.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const Segments& s = unsorted.segments;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (s[a].start != s[b].start)
            return s[a].start < s[b].start;
        return s[a].seek < s[b].seek;
    });
    Merged merged;
    for (std::size_t i : order) {
        merged.segments.push_back(s[i]);
        merged.isNew.push_back(unsorted.isNew[i]);
    }
    return merged;
}

// `records` is indexed by the positions in `first`, so it must hold one entry per segment of
// `first` in the same order. The merged segments are scored afresh against the speech flags and
// presence, so the new segments are judged in their shifted place.
Judgement judge(const Merged& merged, const Segments& first, const std::vector<Filter::Segment>& records, int seek,
                const std::vector<Filter::Segment>& suspects, const std::vector<bool>& speechFlags,
                const std::optional<SpeechPresence::Report>& presence, double seconds)
{
    const auto mergedRecords = makeFilterSegments(merged.segments, speechFlags, presence, seconds);
    std::vector<Filter::Segment> newKept;
    Segments newKeptSegments;
    for (std::size_t i = 0; i < merged.segments.size(); ++i) {
        if (merged.isNew[i] && Filter::keeps(mergedRecords[i])) {
            newKept.push_back(mergedRecords[i]);
            newKeptSegments.push_back(merged.segments[i]);
        }
    }
    std::vector<Filter::Segment> oldKept;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].seek == seek && Filter::keeps(records[i]))
            oldKept.push_back(records[i]);

    Judgement judgement;
    judgement.verdict = WhisperReplacementGuard::verdict(suspects, oldKept, newKept);
    // Only for a `redecoded` verdict, a new kept segment is excluded when its key is a known
    // hallucination and its voiced evidence reaches twice its requirement. Example: a key of 5
    // graphemes needs 0.5 s, so it is excluded at 1.0 s or more.
    if (judgement.verdict == Verdict::redecoded) {
        for (std::size_t i = 0; i < newKept.size(); ++i) {
            const QString key = Filter::keyOf(newKept[i].text);
            if (Filter::isHallucinationText(key)
                && Filter::voicedEvidence(newKept[i]) >= 2 * Filter::requiredSpeechSeconds(key))
                judgement.excluded.push_back(newKeptSegments[i]);
        }
    }
    return judgement;
}

} // namespace parlo::WhisperRedecodeMerge
