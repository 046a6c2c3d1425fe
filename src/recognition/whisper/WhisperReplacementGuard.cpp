/*
 * Decisions about second decodes. `segmentsToRedecode` picks suspect segments among the kept ones
 * of a first decode. `verdict` compares the suspects, the window's old kept segments and the
 * second decode's kept segments to decide which text stands. Both rely on WhisperSegmentFilter's
 * keys, phrase lists and evidence tests, and `approximatelyContains` supplies the fuzzy text match
 * that `verdict` uses.
 */
#include "recognition/whisper/WhisperReplacementGuard.h"

#include "core/Graphemes.h"

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace parlo::WhisperReplacementGuard {

namespace {

namespace Filter = WhisperSegmentFilter;
using Segment = Filter::Segment;

// The texts are joined before the key is taken, so a phrase split across segments is still
// recognised.
QString joinedKey(const std::vector<Segment>& segments)
{
    QString joined;
    for (const Segment& segment : segments)
        joined += segment.text;
    return Filter::keyOf(joined);
}

// Gives the seconds of [start, end] that `other` covers, or 0 when they do not meet. Example: [1,
// 3] against a segment from 2.5 s lasting 1.5 s gives 0.5.
double overlap(double start, double end, const Segment& other)
{
    return std::max(0.0, std::min(end, other.startSeconds + other.durationSeconds) - std::max(start, other.startSeconds));
}

} // namespace

// A value outside the enum gives an empty string.
QString name(Verdict verdict)
{
    switch (verdict) {
    case Verdict::redecoded:
        return u"redecoded"_s;
    case Verdict::extended:
        return u"extended"_s;
    case Verdict::confirmed:
        return u"confirmed"_s;
    case Verdict::dropped:
        return u"dropped"_s;
    }
    return {};
}

// Computes an edit distance over graphemes in which the needle may match anywhere in the haystack.
// `row[j]` is the cost of matching the first i needle graphemes so that they end at haystack
// position j, and `row[0] = i` charges every needle grapheme left unmatched. Example: a
// 10-grapheme needle with one differing grapheme scores 1, which is within the 2 allowed. An empty
// needle never matches.
bool approximatelyContains(const QString& haystack, const QString& needle)
{
    const QStringList n = core::Graphemes::split(needle);
    const QStringList h = core::Graphemes::split(haystack);
    if (n.isEmpty())
        return false;
    const qsizetype allowed = n.size() < 8 ? 0 : 2;
    // Even with every allowed edit, a haystack this short cannot hold the needle.
    if (h.size() + allowed < n.size())
        return false;
    // Rows over the haystack; a match may start anywhere (first row all zeros).
    std::vector<qsizetype> row(std::size_t(h.size()) + 1, 0);
    for (qsizetype i = 1; i <= n.size(); ++i) {
        // `diagonal` carries the previous row's value at j−1 before this row overwrites it.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= h.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (n[i - 1] == h[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return *std::min_element(row.begin(), row.end()) <= allowed;
}

// Only kept segments whose key is a hallucination are suspects, and their requirements are summed.
// When every kept segment is a suspect and the take holds at least max(2 × required, 2.5 s) of
// confirmed speech, every suspect decoded above temperature 0 is chosen. Otherwise only the
// well-evidenced ones are chosen. Example: requirements of 0.5 and 0.8 add up to 1.3, so 2.6 s of
// speech is needed. Suspects decoded at temperature 0 are never returned.
std::vector<int> segmentsToRedecode(const std::vector<Segment>& segments, const std::optional<std::vector<int>>& windows,
                                    double takeSpeechSeconds)
{
    std::vector<int> kept;
    for (int i = 0; i < int(segments.size()); ++i) {
        if (Filter::keeps(segments[std::size_t(i)]))
            kept.push_back(i);
    }
    std::vector<int> suspicious;
    double required = 0;
    for (int i : kept) {
        const QString key = Filter::keyOf(segments[std::size_t(i)].text);
        if (Filter::isHallucinationText(key)) {
            suspicious.push_back(i);
            required += Filter::requiredSpeechSeconds(key);
        }
    }
    if (suspicious.empty())
        return {};
    const bool everything = suspicious.size() == kept.size() && takeSpeechSeconds >= std::max(2 * required, 2.5);
    std::vector<int> hot;
    std::copy_if(suspicious.begin(), suspicious.end(), std::back_inserter(hot),
                 [&](int i) { return segments[std::size_t(i)].temperature > 0; });
    std::vector<int> chosen;
    if (everything)
        chosen = hot;
    else
        std::copy_if(hot.begin(), hot.end(), std::back_inserter(chosen),
                     [&](int i) { return Filter::isWellEvidencedHallucination(segments[std::size_t(i)]); });
    // A `windows` list of the wrong length is ignored. Otherwise the choice widens to every hot
    // suspect that shares a window with a chosen one, since a whole window is decoded again.
    if (!windows || windows->size() != segments.size())
        return chosen;
    std::set<int> chosenWindows;
    for (int i : chosen)
        chosenWindows.insert((*windows)[std::size_t(i)]);
    std::vector<int> result;
    std::copy_if(hot.begin(), hot.end(), std::back_inserter(result),
                 [&](int i) { return chosenWindows.contains((*windows)[std::size_t(i)]); });
    return result;
}

Verdict verdict(const std::vector<Segment>& suspects, const std::vector<Segment>& windowKept,
                const std::vector<Segment>& redecode)
{
    // An empty second decode can replace nothing.
    if (redecode.empty())
        return Verdict::dropped;
    const QString newKey = joinedKey(redecode);
    const bool newIsHallucination = Filter::isHallucinationText(newKey);
    const bool overlaps = std::any_of(suspects.begin(), suspects.end(), [&](const Segment& suspect) {
        const QString key = Filter::keyOf(suspect.text);
        return approximatelyContains(newKey, key) || (newIsHallucination && approximatelyContains(key, newKey));
    });
    // When the new text repeats a suspect, the old and new key lengths are compared. If the old
    // text has at most 15 graphemes, the new one must be more than 3 longer. Otherwise it must be
    // at least a quarter longer: 20 graphemes needs 25. The new text must also have every segment
    // at logprob −1 or above to count as `extended`.
    if (overlaps) {
        const qsizetype o = core::Graphemes::count(joinedKey(windowKept));
        const qsizetype n = core::Graphemes::count(newKey);
        const bool grows = o <= 15 ? n - o > 3 : n - o >= o / 4;
        const bool confident = std::all_of(redecode.begin(), redecode.end(), [](const Segment& s) { return s.avgLogprob >= -1.0; });
        return grows && confident ? Verdict::extended : Verdict::confirmed;
    }

    // The well-evidenced suspects are tested, or all suspects when none are. Each suspect with a
    // positive duration must be covered by the new segments for half its length, capped at 1 s.
    // Example: a 3 s suspect needs 1 s and a 0.6 s one needs 0.3 s. A zero or NaN duration is
    // skipped.
    std::vector<Segment> tested;
    std::copy_if(suspects.begin(), suspects.end(), std::back_inserter(tested), Filter::isWellEvidencedHallucination);
    if (tested.empty())
        tested = suspects;
    for (const Segment& suspect : tested) {
        if (!(suspect.durationSeconds > 0))
            continue;
        const double start = suspect.startSeconds;
        const double end = start + suspect.durationSeconds;
        double covered = 0;
        for (const Segment& segment : redecode)
            covered += overlap(start, end, segment);
        const double half = suspect.durationSeconds / 2;
        const double needed = half >= 1 ? 1 : half;
        if (covered < needed)
            return Verdict::confirmed;
    }

    // The new segments that are not well-evidenced hallucinations must exist, be confident and not
    // form a hallucination together. The new text as a whole must not be one either. Otherwise the
    // verdict is `dropped`.
    std::vector<Segment> rest;
    std::copy_if(redecode.begin(), redecode.end(), std::back_inserter(rest),
                 [](const Segment& s) { return !Filter::isWellEvidencedHallucination(s); });
    const bool doubtful = newIsHallucination || rest.empty()
        || std::any_of(rest.begin(), rest.end(), [](const Segment& s) { return s.avgLogprob < -1.0; })
        || Filter::isHallucinationText(joinedKey(rest));
    return doubtful ? Verdict::dropped : Verdict::redecoded;
}

} // namespace parlo::WhisperReplacementGuard
