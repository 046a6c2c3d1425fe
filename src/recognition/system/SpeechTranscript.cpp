/*
 * Keeps the transcript of one take as a list of segments sorted by audio start time, and rebuilds
 * that list on each recognition result. merge drops, keeps or cuts the segments a new range
 * touches, depending on which of the two are final, then inserts the new one. The read-only views
 * walk the list in order: text concatenates the segments, candidateSegments pairs each with its
 * distinct alternatives, and lowConfidenceSpans scores every grapheme by its run's confidence.
 */
#include "recognition/system/SpeechTranscript.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Normalization.h"
#include "correction/ConfidenceSpans.h"

#include <algorithm>

namespace parlo {

using platform::AudioTimeRange;
using platform::SpeechText;

namespace {

// Half-open overlap test: ranges that only touch do not intersect, e.g. [1,3) and [3,5) give max
// start 3 < min end 3, which is false.
bool intersects(const AudioTimeRange& a, const AudioTimeRange& b)
{
    return std::max(a.start, b.start) < std::min(a.end(), b.end());
}

// A final segment cut by a newer final result: its piece of audio, if text lies there.
void keepPiece(QList<SpeechTranscript::Segment>& kept, const SpeechTranscript::Segment& old,
               core::Duration start, core::Duration end)
{
    // The piece covers start..end; when slice finds no text there, nothing is kept, and a kept
    // piece has no alternatives and stays final.
    const AudioTimeRange piece {start, end - start, true};
    if (auto value = old.value.slice(piece))
        kept.append({piece, *value, {}, true});
}

} // namespace

void SpeechTranscript::merge(const SpeechText& text, const QList<SpeechText>& alternatives, const AudioTimeRange& range,
                             bool isFinal)
{
    // An invalid range is ignored, so it cannot remove or reorder existing segments.
    if (!range.valid)
        return;
    QList<Segment> kept;
    for (const Segment& segment : std::as_const(segments_)) {
        // An equal start counts as touching even without overlap, so a result that starts where a
        // segment starts always replaces it.
        if (!intersects(segment.range, range) && segment.range.start != range.start) {
            kept.append(segment);
            continue;
        }
        // A touched volatile segment is dropped, whether the new result is final or not.
        if (!segment.isFinal)
            continue;
        // A volatile result never cuts final text; the final segment stays whole beside it.
        if (!isFinal) {
            kept.append(segment);
            continue;
        }
        // Final over final keeps the uncovered head and tail, e.g. old 0..10 and new 3..6 keep
        // 0..3 and 6..10 where slice finds text.
        if (segment.range.start < range.start)
            keepPiece(kept, segment, segment.range.start, range.start);
        if (segment.range.end() > range.end())
            keepPiece(kept, segment, range.end(), segment.range.end());
    }
    // An empty result still clears what it touched but adds no segment of its own.
    if (!text.isEmpty())
        kept.append({range, text, alternatives, isFinal});
    // Stable, so segments with equal starts keep their relative order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Segment& a, const Segment& b) { return a.range.start < b.range.start; });
    segments_ = std::move(kept);
}

QString SpeechTranscript::text() const
{
    QString joined;
    for (const Segment& segment : segments_)
        joined += segment.value.plainText();
    // Only the ends of the joined whole are trimmed; spacing between segments is whatever each
    // segment's text carries.
    return core::Characters::trimmedWhitespaceAndNewlines(joined);
}

QList<QStringList> SpeechTranscript::candidateSegments() const
{
    QList<QStringList> candidates;
    for (const Segment& segment : segments_) {
        // The segment's own reading is always first and is kept even when empty.
        QStringList readings {segment.value.plainText()};
        for (const SpeechText& alternative : segment.alternatives) {
            const QString reading = alternative.plainText();
            // An alternative canonically equal to the main reading or to an earlier alternative is
            // skipped.
            const bool seen = std::any_of(readings.begin(), readings.end(), [&reading](const QString& known) {
                return core::Normalization::canonicallyEqual(known, reading);
            });
            if (!seen)
                readings.append(reading);
        }
        candidates.append(readings);
    }
    return candidates;
}

QStringList SpeechTranscript::lowConfidenceSpans(double threshold) const
{
    QList<ConfidenceSpans::Scored> scored;
    for (const Segment& segment : segments_) {
        for (const platform::SpeechTextRun& run : segment.value.runs) {
            // Confidence exists per run, so every grapheme of a run gets the same score; splitting
            // by grapheme keeps combined characters together.
            for (const QString& character : core::Graphemes::split(run.text))
                scored.append({character, run.confidence});
        }
    }
    return ConfidenceSpans::lowConfidenceSpans(scored, threshold);
}

} // namespace parlo
