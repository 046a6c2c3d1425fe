/*
 * Scores Whisper segments against the take's audio and fixed phrase lists. On the audio side,
 * samples become 0.1 s RMS frames, and the frames become per-frame speech flags through
 * noise-adaptive thresholds with hysteresis. Runs the presence report does not back can then be
 * cleared, and flags are measured over time ranges or grouped into bursts assigned to spans. On
 * the text side, `keyOf` normalizes text into a comparison key that the hallucination, filler and
 * repetition tests read. `keeps` combines a segment's decoder scores with its precomputed evidence
 * fields, and `joinedText` builds the final text from the kept segments. Flag index i always
 * covers [i/10, (i+1)/10) seconds.
 */
#include "recognition/whisper/WhisperSegmentFilter.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Normalization.h"
#include "core/Regex.h"
#include "core/TextDistance.h"
#include "recognition/whisper/WhisperFilterPhrases.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace parlo::WhisperSegmentFilter {

namespace {

namespace Chars = core::Characters;

// Takes the value at index floor(p × n), clamped to the last. Example: 10 values at p = 0.8 give
// index 8. Callers pass a non-empty vector.
double percentile(const std::vector<double>& ascending, double p)
{
    const auto n = ascending.size();
    const auto index = std::min<std::size_t>(n - 1, static_cast<std::size_t>(std::floor(p * double(n))));
    return ascending[index];
}

// The root mean square of `count` samples. Callers pass a positive count.
double rms(const float* samples, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / double(count));
}

// Frames [first, last) covered by the interval [from, to].
std::pair<long long, long long> frameRange(std::size_t count, double from, double to)
{
    const long long first = std::max<long long>(0, static_cast<long long>(std::floor(from * 10)));
    const long long last = std::min<long long>(static_cast<long long>(count),
                                               static_cast<long long>(std::floor(to * 10 + 0.999)));
    return {first, last};
}

bool contains(const std::vector<QString>& list, const QString& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A grapheme of more than one scalar is never a filler.
bool isFillerCharacter(const QString& character)
{
    const auto scalars = character.toUcs4();
    if (scalars.size() != 1)
        return false;
    const auto& fillers = WhisperFilterPhrases::fillerCharacters();
    return std::find(fillers.begin(), fillers.end(), scalars.front()) != fillers.end();
}

// An empty key passes this test, so callers handle empty keys first.
bool allFillerCharacters(const QString& key)
{
    const QStringList characters = core::Graphemes::split(key);
    return std::all_of(characters.begin(), characters.end(), isFillerCharacter);
}

// The patterns are compiled once, on first use.
const std::vector<core::Regex>& closingRegexes()
{
    static const std::vector<core::Regex> regexes = [] {
        std::vector<core::Regex> list;
        for (const QString& pattern : WhisperFilterPhrases::closingPatterns())
            list.push_back(core::Regex::compile(pattern));
        return list;
    }();
    return regexes;
}

// Whether the key can be cut into phrases and closing-pattern matches from its first
// to its last character.
bool isCoveredByPhrases(const QString& key)
{
    // Dynamic programming over UTF-16 positions. `reachable[j]` means the first j code units can
    // be cut into phrases and closing matches. From each reachable position, every phrase starting
    // there and every non-empty regex match at j marks its end. The loop stops as soon as the end
    // is reached, so a key made of phrase A followed by phrase B is found.
    const auto length = key.size();
    std::vector<bool> reachable(std::size_t(length) + 1, false);
    reachable[0] = true;
    for (qsizetype j = 0; j < length; ++j) {
        if (!reachable[std::size_t(j)])
            continue;
        for (const QString& phrase : WhisperFilterPhrases::hallucinationPhrases()) {
            if (QStringView(key).mid(j).startsWith(phrase))
                reachable[std::size_t(j + phrase.size())] = true;
        }
        for (const core::Regex& pattern : closingRegexes()) {
            if (auto match = pattern.matchAt(key, j); match && match->end() > j)
                reachable[std::size_t(match->end())] = true;
        }
        if (reachable[std::size_t(length)])
            return true;
    }
    return reachable[std::size_t(length)];
}

bool isNearLongPhrase(const QString& key)
{
    // Only phrases of 12 or more graphemes are compared, with a grapheme edit distance bounded at
    // 2. Shorter phrases must match exactly or through coverage.
    for (const QString& phrase : WhisperFilterPhrases::hallucinationPhrases()) {
        if (core::Graphemes::count(phrase) < 12)
            continue;
        if (core::TextDistance::editDistance(key, phrase, core::TextDistance::Unit::Grapheme, 2) <= 2)
            return true;
    }
    return false;
}

// Every maximal run of set frames, in order.
std::vector<Burst> runsOfSetFrames(const std::vector<bool>& flags)
{
    // Each Burst holds [start, end) frame indices. Example: flags 0110111 give {1, 3} and {4, 7}.
    std::vector<Burst> runs;
    std::size_t i = 0;
    while (i < flags.size()) {
        if (!flags[i]) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < flags.size() && flags[e])
            ++e;
        runs.push_back({int(i), int(e)});
        i = e;
    }
    return runs;
}

// The code point ranges are the Unicode blocks for kana, CJK ideographs, CJK symbols and
// punctuation, and full- and half-width forms.
bool isCjkOrFullWidth(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF65 && c <= 0xFF9F);
}

} // namespace

// A frame is floor(rate / 10) samples, and a partial last frame is dropped. Example: at 16000 Hz,
// 5000 samples give 3 levels of 1600 samples each. Fewer samples than one frame give no levels.
std::vector<double> windowRMSLevels(const std::vector<float>& samples, double sampleRate)
{
    const auto window = static_cast<std::size_t>(std::floor(sampleRate / 10));
    std::vector<double> levels;
    if (window == 0 || samples.size() < window)
        return levels;
    levels.reserve(samples.size() / window);
    for (std::size_t start = 0; start + window <= samples.size(); start += window)
        levels.push_back(rms(samples.data() + start, window));
    return levels;
}

// The floor level is 0.178 × the 80th-percentile frame level, and at least 0.001. With 5 or more
// non-silent frames, noise is the larger of the 5th percentile and 0.708 × the 20th percentile.
// When sub-levels exist, noise may drop to 1.585 × the 10th percentile of each frame's quietest
// tenth. The high threshold is then max(floor, 3.16 × noise) and the low one max(floor, 2 ×
// noise). Without enough active frames both thresholds equal the floor.
std::vector<bool> speechFlags(const std::vector<float>& samples, const std::vector<double>& levels, double sampleRate)
{
    const std::size_t n = levels.size();
    if (n == 0)
        return {};
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double loud80 = percentile(sorted, 0.8);

    const auto win = static_cast<std::size_t>(std::floor(sampleRate / 10));
    std::vector<double> subLevels; // 10 per window
    // Sub-levels exist only when a frame holds at least 10 samples and the samples cover every
    // frame. Each frame is cut into ten parts of win/10 samples, and any remainder is ignored.
    if (win >= 10 && samples.size() >= n * win) {
        const std::size_t sub = win / 10;
        subLevels.reserve(n * 10);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < 10; ++j)
                subLevels.push_back(rms(samples.data() + i * win + j * sub, sub));
    }

    const double floorLevel = std::max(loud80 * 0.178, 0.001);
    double high = floorLevel;
    double low = floorLevel;
    std::vector<double> active;
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(active), [](double v) { return v > 0.00001; });
    if (active.size() >= 5) {
        double noise = std::max(percentile(active, 0.05), percentile(active, 0.2) * 0.708);
        if (!subLevels.empty()) {
            std::vector<double> quietest;
            for (std::size_t i = 0; i < n; ++i) {
                const double least = *std::min_element(subLevels.begin() + long(i * 10), subLevels.begin() + long(i * 10 + 10));
                if (least > 0.00001)
                    quietest.push_back(least);
            }
            std::sort(quietest.begin(), quietest.end());
            if (!quietest.empty())
                noise = std::min(noise, percentile(quietest, 0.1) * 1.585);
        }
        high = std::max(floorLevel, noise * 3.16);
        low = std::max(floorLevel, noise * 2);
    }

    // A frame passes when its level exceeds the threshold and, with sub-levels, at least 3 of its
    // ten parts do. A single short click therefore cannot flag a frame.
    const auto passes = [&](std::size_t i, double threshold) {
        if (!(threshold < levels[i]))
            return false;
        if (subLevels.empty())
            return true;
        int above = 0;
        for (std::size_t j = 0; j < 10; ++j)
            above += subLevels[i * 10 + j] > threshold ? 1 : 0;
        return above >= 3;
    };

    std::vector<bool> loud(n);
    for (std::size_t i = 0; i < n; ++i)
        loud[i] = passes(i, high);
    std::vector<bool> flags(n);
    // A frame that is not loud is still flagged when a loud frame lies within 2 frames on each
    // side and the frame passes the low threshold. Example: with loud frames 4 and 7, frames 5 and
    // 6 are flagged if they pass the low threshold.
    for (std::size_t i = 0; i < n; ++i) {
        if (loud[i]) {
            flags[i] = true;
            continue;
        }
        const bool before = (i >= 1 && loud[i - 1]) || (i >= 2 && loud[i - 2]);
        const bool after = (i + 1 < n && loud[i + 1]) || (i + 2 < n && loud[i + 2]);
        flags[i] = before && after && passes(i, low);
    }
    return flags;
}

// Without a report, or when the report has no overall maximum, the flags return unchanged. Each
// run is widened by 0.25 s on each side, and the highest speech among presence windows centred
// inside it is taken. Example: frames 30 to 35 look at 2.75 s to 3.75 s. A run with no such
// window, or with a highest value below 0.2, is cleared.
std::vector<bool> confirmedByPresence(const std::vector<bool>& flags, const std::optional<SpeechPresence::Report>& report)
{
    if (!report || !report->maxSpeech())
        return flags;
    std::vector<bool> confirmed = flags;
    for (const Burst& run : runsOfSetFrames(flags)) {
        const double from = double(run.start) / 10 - 0.25;
        const double to = double(run.end) / 10 + 0.25;
        std::optional<double> highest;
        for (const SpeechPresence::Window& window : report->windows) {
            const double centre = window.start + window.duration * 0.5;
            if (centre >= from && centre <= to)
                highest = std::max(highest.value_or(window.speech), window.speech);
        }
        if (!highest || *highest < 0.2)
            std::fill(confirmed.begin() + run.start, confirmed.begin() + run.end, false);
    }
    return confirmed;
}

// Counts the flagged frames in the covered range at 0.1 s each. An empty or NaN range gives 0.
double flaggedSeconds(const std::vector<bool>& flags, double from, double to)
{
    if (!(from < to))
        return 0;
    const auto [first, last] = frameRange(flags.size(), from, to);
    long long set = 0;
    for (long long i = first; i < last; ++i)
        set += flags[std::size_t(i)] ? 1 : 0;
    return double(set) * 0.1;
}

// A sliding window of 20 frames (2 s) gives the largest count of flagged frames. A range shorter
// than 2 s counts all its frames. Example: flags set throughout 5 s give 2.0.
double densestTwoSeconds(const std::vector<bool>& flags, double from, double to)
{
    if (!(from < to))
        return 0;
    const auto [first, last] = frameRange(flags.size(), from, to);
    long long best = 0;
    long long inWindow = 0;
    for (long long i = first; i < last; ++i) {
        inWindow += flags[std::size_t(i)] ? 1 : 0;
        if (i - first >= 20)
            inWindow -= flags[std::size_t(i - 20)] ? 1 : 0;
        best = std::max(best, inWindow);
    }
    return double(best) * 0.1;
}

// Acts only when a run crosses `at`, meaning frame f = floor(at × 10) and the frame before it are
// both set. If that run ends less than 0.3 s after `at`, frames from f to the run's end are
// cleared, and frames before f stay. Example: at 2.05 gives f = 20, and a run ending at frame 22
// is 0.15 s long, so frames 20 and 21 are cleared.
std::vector<bool> withoutShortRunAfter(const std::vector<bool>& flags, double at)
{
    const auto f = static_cast<long long>(std::floor(at * 10));
    const auto count = static_cast<long long>(flags.size());
    if (f <= 0 || f >= count || !flags[std::size_t(f - 1)] || !flags[std::size_t(f)])
        return flags;
    long long e = f;
    while (e < count && flags[std::size_t(e)])
        ++e;
    if (double(e) / 10 - at >= 0.3)
        return flags;
    std::vector<bool> cleared = flags;
    std::fill(cleared.begin() + f, cleared.begin() + e, false);
    return cleared;
}

// Keeps runs of at least 2 frames (0.2 s).
std::vector<Burst> spokenBurstRuns(const std::vector<bool>& flags)
{
    std::vector<Burst> bursts = runsOfSetFrames(flags);
    std::erase_if(bursts, [](const Burst& run) { return run.end - run.start < 2; });
    return bursts;
}

// First pass: spans in order take every untaken burst whose midpoint, (start + end) / 20 seconds,
// lies in [start, end). Example: frames 10 to 14 have a midpoint of 1.2 s. Second pass: a span
// still empty takes at most one untaken burst that comes within 0.5 s of it. Each burst goes to
// one span at most.
std::vector<std::vector<int>> assignBursts(const std::vector<Span>& spans, const std::vector<Burst>& bursts)
{
    std::vector<std::vector<int>> assigned(spans.size());
    std::vector<bool> taken(bursts.size(), false);
    for (std::size_t s = 0; s < spans.size(); ++s) {
        for (std::size_t b = 0; b < bursts.size(); ++b) {
            const double midpoint = double(bursts[b].start + bursts[b].end) / 20;
            if (!taken[b] && midpoint >= spans[s].start && midpoint < spans[s].end) {
                taken[b] = true;
                assigned[s].push_back(int(b));
            }
        }
    }
    for (std::size_t s = 0; s < spans.size(); ++s) {
        if (!assigned[s].empty())
            continue;
        for (std::size_t b = 0; b < bursts.size(); ++b) {
            if (!taken[b] && spans[s].start - 0.5 < double(bursts[b].end) / 10
                && spans[s].end + 0.5 > double(bursts[b].start) / 10) {
                taken[b] = true;
                assigned[s].push_back(int(b));
                break;
            }
        }
    }
    return assigned;
}

// Any sample whose absolute value reaches `silencePeak` makes the take not silent. Otherwise the
// take is silent when no frame is flagged, since one flagged frame already adds 0.1 s.
bool isSilentTake(const std::vector<float>& samples, const std::vector<double>& levels, double sampleRate)
{
    for (float sample : samples) {
        if (std::fabs(double(sample)) >= silencePeak)
            return false;
    }
    const double seconds = double(samples.size()) / sampleRate;
    return flaggedSeconds(speechFlags(samples, levels, sampleRate), 0, seconds) < 0.1;
}

QString comparisonKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    // Whitespace, punctuation and symbols are dropped scalar by scalar, so spacing and punctuation
    // differences do not change the key.
    for (char32_t c : text.toUcs4()) {
        if (Chars::isWhitespaceOrNewline(c) || Chars::isPunctuation(c) || Chars::isSymbol(c))
            continue;
        key.append(QString::fromUcs4(&c, 1));
    }
    return key;
}

QString keyOf(const QString& text)
{
    // NFKC runs first, so full-width and half-width forms give the same key. Example: "ＡＢ、" gives
    // "AB".
    return comparisonKey(core::Normalization::nfkc(text));
}

const std::vector<QString>& hallucinationPhrases()
{
    return WhisperFilterPhrases::hallucinationPhrases();
}

bool isHallucinationText(const QString& key)
{
    // An empty key is never a hallucination. Otherwise the key must match a phrase exactly, be cut
    // entirely into phrases and closing patterns, or lie within 2 edits of a long phrase.
    if (key.isEmpty())
        return false;
    if (contains(WhisperFilterPhrases::hallucinationPhrases(), key))
        return true;
    return isCoveredByPhrases(key) || isNearLongPhrase(key);
}

double requiredSpeechSeconds(const QString& key)
{
    if (contains(WhisperFilterPhrases::subtitleCredits(), key))
        return 0.8;
    // Subtitle credits need 0.8 s. Other keys need 0.1 s per grapheme, capped at 0.8 s. Example: 5
    // graphemes need 0.5 s.
    return std::min(0.1 * double(core::Graphemes::count(key)), 0.8);
}

bool isFillerOnly(const QString& key)
{
    // Backchannel words are never fillers, and neither is the empty key.
    if (key.isEmpty() || contains(WhisperFilterPhrases::backchannelWords(), key))
        return false;
    return key == u"はい"_s || allFillerCharacters(key);
}

bool needsPresence(const QString& key)
{
    // Backchannel words and empty keys never need presence. Fillers, "はい" and hallucination texts
    // do.
    if (key.isEmpty() || contains(WhisperFilterPhrases::backchannelWords(), key))
        return false;
    if (allFillerCharacters(key))
        return true;
    return key == u"はい"_s || isHallucinationText(key);
}

bool hasRepeatedRun(const QString& key, int bursts)
{
    // Looks for a unit of graphemes repeated r = max(bursts + 1, 3) times in a row, trying unit
    // lengths from 1 to c/r at every start. Example: with 1 burst, r is 3 and "ああああ" matches. With
    // 4 bursts, five repeats are needed, so more heard bursts allow more written repeats.
    const int r = std::max(bursts + 1, 3);
    const QStringList characters = core::Graphemes::split(key);
    const int c = int(characters.size());
    if (c < r)
        return false;
    for (int length = 1; length <= c / r; ++length) {
        for (int start = 0; start <= c - r * length; ++start) {
            bool repeated = true;
            for (int k = 1; k < r && repeated; ++k)
                for (int i = 0; i < length && repeated; ++i)
                    repeated = characters[start + i] == characters[start + k * length + i];
            if (repeated)
                return true;
        }
    }
    return false;
}

bool isRepetitionOfUnit(const QString& key)
{
    // True only when the whole key is one unit repeated at least twice: "abab" is true, while
    // "aba" and a single grapheme are false.
    const QStringList characters = core::Graphemes::split(key);
    const int c = int(characters.size());
    if (c < 2)
        return false;
    for (int length = 1; length <= c / 2; ++length) {
        if (c % length != 0)
            continue;
        bool repeated = true;
        for (int i = length; i < c && repeated; ++i)
            repeated = characters[i] == characters[i % length];
        if (repeated)
            return true;
    }
    return false;
}

double speechEvidence(const Segment& segment)
{
    // The smaller of dense and total speech seconds. Total alone is used when the dense figure is
    // missing.
    return std::min(segment.denseSpeechSeconds.value_or(segment.speechSeconds), segment.speechSeconds);
}

double voicedEvidence(const Segment& segment)
{
    const double evidence = speechEvidence(segment);
    // Lowers the evidence further with whichever voiced figures are present.
    return std::min({segment.voicedDenseSpeechSeconds.value_or(evidence), segment.voicedSpeechSeconds.value_or(evidence),
                     evidence});
}

bool isWellEvidencedHallucination(const Segment& segment)
{
    const QString key = keyOf(segment.text);
    return isHallucinationText(key) && voicedEvidence(segment) >= 2 * requiredSpeechSeconds(key);
}

bool keeps(const Segment& segment)
{
    const QString key = keyOf(segment.text);
    if (key.isEmpty())
        return false;
    // The decoder's own no-speech probability above 0.8 drops the segment.
    if (segment.noSpeechProb > 0.8)
        return false;
    // A compression ratio above 2.4, compared as float, drops the segment unless the repeat was
    // heard. That means both window flags are set and true, the segment has spoken bursts, its
    // logprob is at least −1 and its presence at least 0.2. Its key must also hold no run repeated
    // more often than its bursts allow.
    if (float(segment.compressionRatio) > 2.4f) {
        const bool repeatsHeard = segment.windowSpokenBursts == true && segment.windowWritesARepeat == true
            && segment.spokenBursts.value_or(0) > 0 && segment.avgLogprob >= -1.0
            && segment.speechPresence.value_or(-1) >= 0.2 && !hasRepeatedRun(key, *segment.spokenBursts);
        if (!repeatsHeard)
            return false;
    }
    const double evidence = speechEvidence(segment);
    const bool hallucination = isHallucinationText(key);
    // A hallucination text needs a no-speech probability of at most 0.4 and voiced evidence that
    // meets its requirement.
    if (hallucination) {
        if (segment.noSpeechProb > 0.4)
            return false;
        if (voicedEvidence(segment) < requiredSpeechSeconds(key))
            return false;
    }
    // The dense window figure is preferred over the plain one, and neither may lower the segment's
    // own evidence.
    double windowEvidence = evidence;
    if (segment.windowDenseSpeechSeconds)
        windowEvidence = std::max(evidence, *segment.windowDenseSpeechSeconds);
    else if (segment.windowSpeechSeconds)
        windowEvidence = std::max(evidence, *segment.windowSpeechSeconds);
    // A segment sampled above temperature 0 with low confidence needs 0.8 s of window evidence. As
    // a hallucination it also needs presence of at least 0.5 when presence is known.
    if (segment.temperature > 0 && segment.avgLogprob < -1.0) {
        if (windowEvidence < 0.8)
            return false;
        if (hallucination && segment.speechPresence && *segment.speechPresence < 0.5)
            return false;
    }
    // A segment starting in the last 0.01 s of the audio or later is dropped.
    if (segment.startSeconds >= segment.audioSeconds - 0.01)
        return false;
    const double inside = std::min(segment.audioSeconds, segment.startSeconds + segment.durationSeconds) - segment.startSeconds;
    // A segment longer than 0.3 s, or one with less than a tenth of itself inside the audio, needs
    // 0.15 s of evidence. Spoken-burst seconds may raise that evidence.
    if (segment.durationSeconds > 0.3 || (segment.durationSeconds > 0 && inside < 0.1 * segment.durationSeconds)) {
        const double burstEvidence = segment.spokenBurstSeconds ? std::max(evidence, *segment.spokenBurstSeconds) : evidence;
        if (burstEvidence < 0.15)
            return false;
    }
    if (segment.speechPresence && needsPresence(key)) {
        // "はい" has a lower presence bar of 0.1 than other keys needing presence, which use 0.2.
        const double bar = key == u"はい"_s ? 0.1 : 0.2;
        if (*segment.speechPresence < bar)
            return false;
    }
    // A segment trailing the words needs 0.15 s of voiced speech, where spoken-burst seconds may
    // raise that figure.
    if (segment.trailsTheWords && segment.voicedSpeechSeconds) {
        double voiced = std::min(segment.voicedDenseSpeechSeconds.value_or(*segment.voicedSpeechSeconds),
                                 *segment.voicedSpeechSeconds);
        if (segment.spokenBurstSeconds)
            voiced = std::max(voiced, *segment.spokenBurstSeconds);
        if (voiced < 0.15)
            return false;
    }
    return true;
}

QString joinedText(const std::vector<Segment>& segments, bool spaced)
{
    // Consecutive kept segments with the same key form one group. A group of at most 2 pieces is
    // written whole. A larger group writes max(2, burst-backed pieces) pieces, capped at its size.
    // Example: 5 identical pieces with 3 burst-backed write 3, and with none they write 2.
    struct Group {
        QString key;
        QStringList pieces;
        int bursts = 0;
    };
    std::vector<Group> groups;
    for (const Segment& segment : segments) {
        if (!keeps(segment))
            continue;
        const QString piece = Chars::trimmedWhitespaceAndNewlines(withoutReplacementCharacters(segment.text));
        const QString key = keyOf(piece);
        if (groups.empty() || groups.back().key != key)
            groups.push_back({key, {}, 0});
        groups.back().pieces.append(piece);
        if (segment.spokenBursts.value_or(0) > 0)
            ++groups.back().bursts;
    }
    QString result;
    for (const Group& group : groups) {
        const int size = int(group.pieces.size());
        const int k = size <= 2 ? size : std::min(size, std::max(2, group.bursts));
        for (int i = 0; i < k; ++i) {
            const QString& piece = group.pieces[i];
            if (!spaced) {
                result += piece;
                continue;
            }
            if (piece.isEmpty())
                continue;
            // In spaced mode, a space is added only after a CJK or full-width last character, and
            // only when the piece does not start with whitespace. Empty pieces are skipped.
            if (!result.isEmpty()) {
                const QStringList last = core::Graphemes::split(core::Graphemes::suffix(result, 1));
                const char32_t lastScalar = last.isEmpty() ? 0 : Chars::firstScalar(last.front());
                if (isCjkOrFullWidth(lastScalar) && !Chars::isWhitespaceOrNewline(Chars::firstScalar(piece)))
                    result += QLatin1Char(' ');
            }
            result += piece;
        }
    }
    return Chars::trimmedWhitespaceAndNewlines(result);
}

QString withoutReplacementCharacters(const QString& text)
{
    // Text without U+FFFD returns unchanged and unscanned.
    if (!text.contains(QChar(0xFFFD)))
        return text;
    QString result;
    result.reserve(text.size());
    bool afterDropped = false;
    for (char32_t c : text.toUcs4()) {
        if (c == 0xFFFD) {
            afterDropped = true;
            continue;
        }
        // A space right after dropped characters is skipped when the result already ends in a
        // space. Example: "a ", U+FFFD, " b" gives "a b" rather than "a  b".
        if (c == U' ' && afterDropped && result.endsWith(QLatin1Char(' '))) {
            afterDropped = false;
            continue;
        }
        afterDropped = false;
        result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

} // namespace parlo::WhisperSegmentFilter
