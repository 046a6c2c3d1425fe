/*
 * Turns each progress report of one decode into the text to show, or into none so that the shown
 * text stays. `update` cleans the text, records the window's latest tokens under `lock_`, and
 * splits the tokens into timestamped runs. When the last run reads like a known hallucination, or
 * the start of one while the window is still open, it measures the speech flags and the presence
 * report from where that run starts in the take. Without enough speech, only the runs before it
 * are shown, or nothing. `windowStartSeconds` places a run by summing the last timestamps of the
 * earlier windows' stored tokens. `shownWords_` remembers that text needing no evidence has been
 * shown.
 */
#include "recognition/whisper/WhisperPartialDisplay.h"

#include "core/Characters.h"
#include "core/Regex.h"
#include "recognition/whisper/WhisperSegmentFilter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo {

namespace Filter = WhisperSegmentFilter;

WhisperPartialDisplay::WhisperPartialDisplay(std::optional<Tokens> layout, std::vector<bool> speech,
                                             double audioSeconds, std::optional<SpeechPresence::Report> presence,
                                             bool placesWindows)
    : layout_(std::move(layout))
    , speech_(std::move(speech))
    , audioSeconds_(audioSeconds)
    , presence_(std::move(presence))
    , placesWindows_(placesWindows)
{
}

// Removes every `<|...|>` token, drops U+FFFD characters and trims. Text left with only
// punctuation, whitespace and symbols becomes empty, and `update` turns that into none. Example:
// "<|ja|> 。" gives an empty string.
QString WhisperPartialDisplay::cleanPartialText(const QString& text)
{
    // A function-local static, so it is compiled once and shared by every instance and thread.
    static const core::Regex specialTokens = core::Regex::compile(u"<\\|[^|]*\\|>"_s);
    const QString cleaned = core::Characters::trimmedWhitespaceAndNewlines(
        Filter::withoutReplacementCharacters(specialTokens.replaceAllLiteral(text, QString())));
    return hasVisibleContent(cleaned) ? cleaned : QString();
}

// True at the first scalar that is neither punctuation, whitespace nor a symbol. Empty text gives
// false.
bool WhisperPartialDisplay::hasVisibleContent(const QString& text)
{
    namespace Chars = core::Characters;
    for (char32_t c : text.toUcs4()) {
        if (!Chars::isPunctuation(c) && !Chars::isWhitespaceOrNewline(c) && !Chars::isSymbol(c))
            return true;
    }
    return false;
}

// Each timestamp token opens a new run whose time is (id − timeTokenBegin) × 0.02 s. Text tokens
// (ids below specialTokenBegin) join the current run, and other special tokens are skipped. Runs
// without text are dropped, and text before the first timestamp forms a run with no time. Example:
// with timeTokenBegin 50000, ids [50000, 10, 11, 50100, 12] give a run at 0.0 s holding [10, 11]
// and a run at 2.0 s holding [12]. Callers must have a layout.
std::vector<WhisperPartialDisplay::Run> WhisperPartialDisplay::runsOf(const std::vector<int>& tokens) const
{
    std::vector<Run> runs;
    Run current;
    for (int token : tokens) {
        if (token >= layout_->timeTokenBegin) {
            if (!current.tokens.empty())
                runs.push_back(current);
            current = Run{double(token - layout_->timeTokenBegin) * 0.02, {}};
        } else if (token < layout_->specialTokenBegin) {
            current.tokens.push_back(token);
        }
    }
    if (!current.tokens.empty())
        runs.push_back(current);
    return runs;
}

// Walks back past non-timestamp special tokens. A final timestamp means the last run is closed. An
// empty list, or one of only such special tokens, gives false.
bool WhisperPartialDisplay::endsWithTimestamp(const std::vector<int>& tokens) const
{
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (*it >= layout_->specialTokenBegin && *it < layout_->timeTokenBegin)
            continue;
        return *it >= layout_->timeTokenBegin;
    }
    return false;
}

// Gives the speech seconds the text must be backed by, or none. An empty key needs none. An exact
// or covered hallucination key needs its own requirement. Closed (trailing) text that is not one
// needs none. Open text that is a prefix of one or more phrases takes the smallest requirement
// among them.
std::optional<double> WhisperPartialDisplay::evidenceRequirement(const QString& text, bool trailing) const
{
    const QString key = Filter::keyOf(text);
    if (key.isEmpty())
        return std::nullopt;
    if (Filter::isHallucinationText(key))
        return Filter::requiredSpeechSeconds(key);
    if (trailing)
        return std::nullopt;
    // A window still being decoded may grow into a phrase.
    std::optional<double> least;
    for (const QString& phrase : Filter::hallucinationPhrases()) {
        if (phrase.startsWith(key))
            least = std::min(least.value_or(Filter::requiredSpeechSeconds(phrase)), Filter::requiredSpeechSeconds(phrase));
    }
    return least;
}

// An empty key counts as not free, so an empty head never lets the trailing run be replaced by it.
bool WhisperPartialDisplay::needsNoEvidence(const QString& text, bool trailing) const
{
    return !Filter::keyOf(text).isEmpty() && !evidenceRequirement(text, trailing);
}

// Gives the take time where `window` starts: the sum, over every earlier window, of the last
// timestamp in its stored tokens. Example: stored last offsets of 30 s for window 0 and 28 s for
// window 1 place window 2 at 58 s. The result is none when windows are not placed, there is no
// layout, or any earlier window is unreported or has no timestamp yet. Window 0 or below starts at
// 0.
std::optional<double> WhisperPartialDisplay::windowStartSeconds(int window) const
{
    if (!placesWindows_ || !layout_)
        return std::nullopt;
    if (window <= 0)
        return 0.0;
    double start = 0;
    for (int w = 0; w < window; ++w) {
        const auto entry = latest_.find(w);
        if (entry == latest_.end())
            return std::nullopt;
        std::optional<int> lastTime;
        for (int token : entry->second) {
            if (token >= layout_->timeTokenBegin)
                lastTime = token;
        }
        if (!lastTime)
            return std::nullopt;
        start += double(*lastTime - layout_->timeTokenBegin) * 0.02;
    }
    return start;
}

bool WhisperPartialDisplay::hasSpeechEvidence(std::optional<double> start, double requirement) const
{
    if (!start || *start >= audioSeconds_)
        return false;
    std::vector<bool> flags = speech_;
    if (presence_ && presence_->maxSpeech())
        flags = Filter::withoutShortRunAfter(flags, *start);
    if (requirement > std::min(Filter::flaggedSeconds(flags, *start, audioSeconds_),
                               Filter::densestTwoSeconds(flags, *start, audioSeconds_)))
        return false;
    if (presence_) {
        if (auto near = presence_->maxSpeech(*start, audioSeconds_); near && *near < 0.2)
            return false;
    }
    return true;
}

std::optional<QString> WhisperPartialDisplay::update(const QString& text, const std::vector<int>& tokens, int window)
{
    // Cleaning happens before the lock is taken, since it touches no shared state.
    const QString clean = cleanPartialText(text);
    if (clean.isEmpty())
        return std::nullopt;
    // Without a token layout no run can be found, so the cleaned text is shown as it is.
    if (!layout_)
        return clean;

    std::lock_guard guard(lock_);
    auto& stored = latest_[window];
    // A report whose tokens are a prefix of what is already stored arrives late. It does not
    // overwrite the longer list, so later `windowStartSeconds` calls keep the window's furthest
    // timestamp. The checks below still use this report's own tokens.
    const bool lateShorterReport = stored.size() >= tokens.size() && std::equal(tokens.begin(), tokens.end(), stored.begin());
    if (!lateShorterReport)
        stored = tokens;

    const std::vector<Run> runs = runsOf(tokens);
    const bool trailing = endsWithTimestamp(tokens);
    if (!runs.empty()) {
        const Run& last = runs.back();
        if (const auto requirement = evidenceRequirement(layout_->decode(last.tokens), trailing)) {
            // The head is the text of every run except the last, decoded together and cleaned.
            std::vector<int> headTokens;
            for (std::size_t i = 0; i + 1 < runs.size(); ++i)
                headTokens.insert(headTokens.end(), runs[i].tokens.begin(), runs[i].tokens.end());
            const QString head = headTokens.empty() ? QString() : cleanPartialText(layout_->decode(headTokens));
            const bool headFree = needsNoEvidence(head, true);
            // The evidence test runs only when the head needs no evidence or words were already
            // shown. Otherwise the whole cleaned text falls through to the end.
            if (headFree || shownWords_) {
                std::optional<double> start;
                if (const auto windowStart = windowStartSeconds(window))
                    start = *windowStart + last.time.value_or(0);
                // Without evidence, a head that needs none is shown alone. Otherwise none is
                // returned, and the last text shown stays.
                if (!hasSpeechEvidence(start, *requirement)) {
                    if (!headFree)
                        return std::nullopt;
                    shownWords_ = true;
                    return head;
                }
            }
        }
    }
    // Only text that needs no evidence sets `shownWords_`, which arms the check above for later
    // reports.
    if (needsNoEvidence(clean, trailing))
        shownWords_ = true;
    return clean;
}

} // namespace parlo
