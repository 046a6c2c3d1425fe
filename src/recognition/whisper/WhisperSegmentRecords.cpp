/*
 * Builds the evidence record the segment filter judges for each decoded segment. A first pass
 * copies the engine's scores and measures the speech flags under each segment, while totalling
 * speech and the covered span for each decoding window, keyed by `seek`. A second pass gives every
 * segment its window's totals. Only when a presence report exists and its `maxSpeech()` tests true
 * does a third stage run. It confirms the flags by presence, cuts them into bursts, assigns those
 * bursts to the segments with a non-empty key in start order, flags windows that write a repeat,
 * measures voiced speech and marks trailing fillers. The helpers all share the `keys` vector and
 * the start-ordered index list.
 */
#include "recognition/whisper/WhisperSegmentRecords.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace parlo {

namespace {

namespace Filter = WhisperSegmentFilter;

// Per decoding window: speech summed over its segments, and the span from their earliest start to
// their latest end.
struct WindowTotals {
    double speech = 0;
    double start = 0;
    double end = 0;
};

// The indices of the segments with a non-empty key, ordered by start (stable).
std::vector<std::size_t> keyedInStartOrder(const std::vector<platform::WhisperSegment>& segments,
                                           const std::vector<QString>& keys)
{
    // Segments whose key is empty (only whitespace, punctuation or symbols) take no part in burst
    // assignment, repeat detection or the trailing-filler walk.
    std::vector<std::size_t> keyed;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!keys[i].isEmpty())
            keyed.push_back(i);
    }
    // The sort is stable, so segments with equal starts keep their decoding order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](std::size_t a, std::size_t b) { return segments[a].start < segments[b].start; });
    return keyed;
}

// A window is marked when one of its keyed segments repeats a single unit, or when the next keyed
// segment in start order has the same seek and the same key. Example: two consecutive keyed
// segments in seek 0 that both have one key mark window 0. Only true entries are inserted, so
// callers test membership.
std::map<int, bool> windowsWritingARepeat(const std::vector<platform::WhisperSegment>& segments,
                                          const std::vector<QString>& keys, const std::vector<std::size_t>& keyed)
{
    std::map<int, bool> repeats;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        const std::size_t i = keyed[k];
        bool repeat = Filter::isRepetitionOfUnit(keys[i]);
        // The last keyed segment has no successor, so only its own key can mark its window.
        if (k + 1 < keyed.size()) {
            const std::size_t next = keyed[k + 1];
            repeat = repeat || (segments[next].seek == segments[i].seek && keys[next] == keys[i]);
        }
        if (repeat)
            repeats[segments[i].seek] = true;
    }
    return repeats;
}

// Marks the fillers after the take's last real words. The walk goes backwards over
// fillers and dropped hallucination phrases and marks nothing when it never meets
// real words.
void markTrailingFillers(std::vector<Filter::Segment>& records, const std::vector<QString>& keys,
                         const std::vector<std::size_t>& keyed)
{
    // Example in start order [real words, filler, dropped hallucination, filler]. The walk
    // collects the last filler, skips the dropped phrase, collects the other filler, then meets
    // real words and marks both.
    std::vector<std::size_t> candidates;
    for (auto it = keyed.rbegin(); it != keyed.rend(); ++it) {
        const std::size_t i = *it;
        if (Filter::isFillerOnly(keys[i])) {
            candidates.push_back(i);
            continue;
        }
        // A hallucination phrase that `keeps` accepts counts as real words; one it drops is passed
        // over without ending the walk.
        if (!Filter::isHallucinationText(keys[i]) || Filter::keeps(records[i])) {
            for (std::size_t candidate : candidates)
                records[candidate].trailsTheWords = true;
            return;
        }
    }
}

} // namespace

std::vector<Filter::Segment> makeFilterSegments(const std::vector<platform::WhisperSegment>& segments,
                                                const std::vector<bool>& speechFlags,
                                                const std::optional<SpeechPresence::Report>& report,
                                                double audioSeconds)
{
    std::vector<Filter::Segment> records;
    records.reserve(segments.size());
    // Keyed by `seek`, so every segment decoded from the same 30 s window shares one entry.
    std::map<int, WindowTotals> windows;
    for (const platform::WhisperSegment& segment : segments) {
        const double start = segment.start;
        const double end = segment.end;
        Filter::Segment record;
        record.text = segment.text;
        record.noSpeechProb = segment.noSpeechProb;
        record.avgLogprob = segment.avgLogprob;
        record.compressionRatio = segment.compressionRatio;
        record.temperature = segment.temperature;
        record.speechSeconds = Filter::flaggedSeconds(speechFlags, start, end);
        record.denseSpeechSeconds = Filter::densestTwoSeconds(speechFlags, start, end);
        record.durationSeconds = end - start;
        record.startSeconds = start;
        record.audioSeconds = audioSeconds;
        if (report)
            record.speechPresence = report->maxSpeech(start, end);
        records.push_back(record);

        // The first segment of a window seeds the span with its own bounds, so the min/max below
        // only widen it for later segments.
        auto [entry, inserted] = windows.try_emplace(segment.seek, WindowTotals{0, start, end});
        entry->second.speech += record.speechSeconds;
        entry->second.start = std::min(entry->second.start, start);
        entry->second.end = std::max(entry->second.end, end);
    }
    // A separate pass is needed because a window's totals are complete only after every segment
    // has been seen.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Every seek was inserted by the first loop, so this lookup never adds an empty entry.
        const WindowTotals& window = windows[segments[i].seek];
        records[i].windowSpeechSeconds = window.speech;
        // Measured over the window's whole span, which can include gaps between its segments.
        records[i].windowDenseSpeechSeconds = Filter::densestTwoSeconds(speechFlags, window.start, window.end);
    }

    // Without a usable report, the voiced, burst, window-burst and repeat fields stay unset and
    // `trailsTheWords` stays false.
    if (!report || !report->maxSpeech())
        return records;

    const std::vector<bool> confirmed = Filter::confirmedByPresence(speechFlags, report);
    const std::vector<Filter::Burst> bursts = Filter::spokenBurstRuns(confirmed);
    std::vector<QString> keys;
    keys.reserve(segments.size());
    for (const platform::WhisperSegment& segment : segments)
        keys.push_back(Filter::keyOf(segment.text));
    const std::vector<std::size_t> keyed = keyedInStartOrder(segments, keys);

    // Spans follow `keyed` order, so `assigned[k]` belongs to segment `keyed[k]`.
    std::vector<Filter::Span> spans;
    for (std::size_t i : keyed)
        spans.push_back({segments[i].start, segments[i].end});
    const auto assigned = Filter::assignBursts(spans, bursts);
    std::map<int, bool> windowBursts;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        const std::size_t i = keyed[k];
        // Bursts are in 0.1 s frames. Example: bursts [3, 8) and [12, 15) give 5 + 3 = 8 frames,
        // so 0.8 s below.
        const int frames = std::accumulate(assigned[k].begin(), assigned[k].end(), 0,
                                           [&](int sum, int b) { return sum + bursts[b].end - bursts[b].start; });
        records[i].spokenBursts = int(assigned[k].size());
        records[i].spokenBurstSeconds = double(frames) / 10;
        // A window stays true only while each of its keyed segments got at least one burst. A
        // window with no keyed segment gets no entry and reads false below.
        auto [entry, inserted] = windowBursts.try_emplace(segments[i].seek, true);
        if (assigned[k].empty())
            entry->second = false;
    }

    const std::map<int, bool> repeats = windowsWritingARepeat(segments, keys, keyed);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double start = segments[i].start;
        const double end = segments[i].end;
        // Recomputed for each segment because the clearing depends on that segment's start. A
        // confirmed run that began earlier and ends under 0.3 s after the start does not count
        // toward this segment.
        const std::vector<bool> voiced = Filter::withoutShortRunAfter(confirmed, start);
        records[i].voicedSpeechSeconds = Filter::flaggedSeconds(voiced, start, end);
        records[i].voicedDenseSpeechSeconds = Filter::densestTwoSeconds(voiced, start, end);
        const auto burstsOfWindow = windowBursts.find(segments[i].seek);
        records[i].windowSpokenBursts = burstsOfWindow != windowBursts.end() && burstsOfWindow->second;
        records[i].windowWritesARepeat = repeats.contains(segments[i].seek);
    }

    // Runs last because `keeps` reads the records, which must already hold every field set above.
    markTrailingFillers(records, keys, keyed);
    return records;
}

} // namespace parlo
