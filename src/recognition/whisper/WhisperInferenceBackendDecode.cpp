/*
 * Turns one take of 16 kHz mono audio into text with a two-pass Whisper decode. transcribe rejects
 * overlapping calls and returns empty text for silent takes. Otherwise it runs the first pass on a
 * dedicated thread under a token-limit guard, streaming partial text to the sink when one is set.
 * assemble then picks suspect segments, decodes each suspect window again through redecodeWindow,
 * and merges or drops the results by the replacement guard's verdict. The presence report set
 * before the call is taken once per take and shared by the partial display, the filters and the
 * merge judgement.
 */
#include "core/Background.h"
#include "core/Characters.h"
#include "core/Formatting.h"
#include "recognition/whisper/WhisperDecodeGuard.h"
#include "recognition/whisper/WhisperDiagnostics.h"
#include "recognition/whisper/WhisperEngineError.h"
#include "recognition/whisper/WhisperInferenceBackend.h"
#include "recognition/whisper/WhisperPartialDisplay.h"
#include "recognition/whisper/WhisperRedecodeMerge.h"
#include "recognition/whisper/WhisperReplacementGuard.h"
#include "recognition/whisper/WhisperSegmentFilter.h"
#include "recognition/whisper/WhisperSegmentRecords.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

namespace Filter = WhisperSegmentFilter;
namespace Merge = WhisperRedecodeMerge;
using Verdict = WhisperReplacementGuard::Verdict;
using core::Formatting::decimal;
using platform::WhisperSegment;

// Samples per second of the input; every sample count becomes seconds by dividing by this.
constexpr double rate = 16000;
constexpr std::size_t longestWindow = 480000; // 30 s
// Token budget for the first pass, and the cap on the budget redecodeWindow computes for a second
// pass.
constexpr int firstPassTokenLimit = 440;
// Least time that must remain before the operation's deadline for a second decode to be started at
// all.
constexpr double leastSecondsForSecondDecode = 5;

// Appends one second (16000 samples) of zeros only to audio longer than the 30 s window; audio of
// 30 s or less is returned unchanged.
std::vector<float> withTrailingSilence(std::vector<float> samples)
{
    if (samples.size() > longestWindow)
        samples.resize(samples.size() + 16000, 0.0f);
    return samples;
}

// Joins segment texts with " | " for diagnostic lines; an empty vector gives an empty string.
QString texts(const std::vector<WhisperSegment>& segments)
{
    QStringList list;
    for (const WhisperSegment& segment : segments)
        list.append(segment.text);
    return list.join(u" | "_s);
}

// Diagnostics only: per segment, a timing and score line, an optional presence line and a token
// line. Each token is shown as its decoded text, or "?" without a tokenizer, followed by its own
// log-probability, or "nan" when that position's map lacks the token.
void writeFirstPass(const std::vector<WhisperSegment>& segments, const std::optional<SpeechPresence::Report>& presence,
                    const platform::WhisperTokenizer* tokenizer)
{
    if (!WhisperDiagnostics::enabled())
        return;
    for (const WhisperSegment& s : segments) {
        WhisperDiagnostics::write(u"SEG "_s + decimal(s.start, 2) + u'-' + decimal(s.end, 2) + u" noSpeech="_s
                                  + decimal(s.noSpeechProb, 2) + u" logprob="_s + decimal(s.avgLogprob, 2)
                                  + u" ratio="_s + decimal(s.compressionRatio, 2) + u" text="_s + s.text);
        if (presence) {
            const QString key = Filter::keyOf(s.text);
            const auto near = presence->maxSpeech(s.start, s.end);
            const QString judged =
                Filter::needsPresence(key) ? u"yes (bar "_s + decimal(key == u"はい"_s ? 0.1 : 0.2, 2) + u')' : u"no"_s;
            WhisperDiagnostics::write(u"  PRESENCE ±1s max="_s + (near ? decimal(*near, 3) : u"none"_s) + u" judged="_s
                                      + judged);
        }
        QStringList tokens;
        for (std::size_t i = 0; i < s.tokens.size(); ++i) {
            const int token = s.tokens[i];
            const QString text = tokenizer ? tokenizer->decode({token}).replace(u'\n', u' ') : u"?"_s;
            std::optional<float> logprob;
            if (i < s.tokenLogProbs.size())
                if (auto found = s.tokenLogProbs[i].find(token); found != s.tokenLogProbs[i].end())
                    logprob = found->second;
            tokens.append(text + u'[' + (logprob ? decimal(*logprob, 2) : u"nan"_s) + u']');
        }
        WhisperDiagnostics::write(u"  TOKENS "_s + tokens.join(u' '));
    }
}

// Peak is clamped to 1e-10 before the log, so an all-zero take reports -200.0 dBFS instead of
// negative infinity.
void writeSilentTake(const std::vector<float>& samples)
{
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    WhisperDiagnostics::write(u"SKIP silent take, not decoded: "_s + decimal(double(samples.size()) / rate, 2)
                              + u" s, peak "_s + decimal(20 * std::log10(std::max(double(peak), 1e-10)), 1)
                              + u" dBFS"_s);
}

// What shows the take's text while it decodes; none for a take without an utterance,
// whose partial text would only be noise.
std::shared_ptr<WhisperPartialDisplay> partialDisplay(const std::vector<float>& samples,
                                                      const std::vector<double>& levels,
                                                      const std::optional<SpeechPresence::Report>& presence,
                                                      const platform::WhisperModelInstance& instance)
{
    // The flag count divided by 10 is passed as the take's length in seconds. A take whose densest
    // two seconds score below 1.2 gets no display, so no partial text is shown for it.
    const std::vector<bool> flags = Filter::speechFlags(samples, levels, rate);
    if (Filter::densestTwoSeconds(flags, 0, double(flags.size()) / 10) < 1.2) {
        WhisperDiagnostics::write(u"PARTIALS withheld: no utterance in the take"_s);
        return nullptr;
    }
    // Without a tokenizer the layout stays empty and the display is built without token decoding.
    std::optional<WhisperPartialDisplay::Tokens> layout;
    if (const auto tokenizer = instance.tokenizer())
        layout = WhisperPartialDisplay::Tokens{
            tokenizer->specialTokenBegin(), tokenizer->timeTokenBegin(),
            [tokenizer](const std::vector<int>& tokens) { return tokenizer->decode(tokens); }};
    // The last argument is true only when the whole take fits in one 30 s window.
    return std::make_shared<WhisperPartialDisplay>(layout, Filter::confirmedByPresence(flags, presence),
                                                   double(samples.size()) / rate, presence,
                                                   samples.size() <= longestWindow);
}

} // namespace

// First-pass settings: Japanese transcription with timestamps, starting at temperature 0 with up
// to two fallbacks stepping by 0.2, sampling at most 448 tokens, with voice-activity chunking and
// one worker.
platform::WhisperDecodingOptions WhisperInferenceBackend::firstPassOptions()
{
    platform::WhisperDecodingOptions o;
    o.verbose = false;
    o.translate = false;
    o.language = u"ja"_s;
    o.temperature = 0.0f;
    o.temperatureIncrementOnFallback = 0.2f;
    o.temperatureFallbackCount = 2;
    o.sampleLength = 448;
    o.topK = 5;
    o.usePrefillPrompt = true;
    o.detectLanguage = false;
    o.skipSpecialTokens = true;
    o.withoutTimestamps = false;
    o.wordTimestamps = false;
    o.maxInitialTimestamp = std::nullopt;
    o.maxWindowSeek = std::nullopt;
    o.clipTimestamps = {};
    o.windowClipTime = 0.0f;
    o.promptTokens = std::nullopt;
    o.prefixTokens = std::nullopt;
    o.suppressBlank = true;
    o.suppressTokens = std::nullopt;
    o.compressionRatioThreshold = 2.4f;
    o.logProbThreshold = -1.0f;
    o.firstTokenLogProbThreshold = -1.5f;
    o.noSpeechThreshold = 0.6f;
    o.concurrentWorkerCount = 1;
    o.chunkingStrategy = platform::WhisperChunking::voiceActivityDetection;
    return o;
}

// Same as the first pass except that there is no temperature fallback and no first-token
// log-probability threshold, so one greedy attempt is made.
platform::WhisperDecodingOptions WhisperInferenceBackend::secondPassOptions()
{
    platform::WhisperDecodingOptions o = firstPassOptions();
    o.temperature = 0.0f;
    o.temperatureFallbackCount = 0;
    o.firstTokenLogProbThreshold = std::nullopt;
    return o;
}

// Returns an error only when the operation is cancelled or past its deadline. It returns an empty
// optional when too little time remains, when the decode fails or when the token guard stops it.
// Otherwise it returns the segments of all results in order.
QCoro::Task<OperationResult<std::optional<WhisperInferenceBackend::Segments>>> WhisperInferenceBackend::redecodeWindow(
    std::vector<float> window, std::shared_ptr<platform::WhisperModelInstance> instance,
    std::shared_ptr<RecognitionOperation> control)
{
    using Answer = std::optional<Segments>;
    if (auto checked = control->checkpoint(); !checked)
        co_return core::unexpected(checked.error());
    if (control->deadline() - core::Clock::now() < core::seconds(leastSecondsForSecondDecode))
        co_return Answer();
    // Token budget grows with window length: a 10 s window gives ceil(10 × 16) + 64 = 224 tokens,
    // while a 30 s window would give 544 and is capped at 440.
    const int limit = std::min(int(std::ceil(double(window.size()) / rate * 16)) + 64, firstPassTokenLimit);
    auto guard = std::make_shared<WhisperDecodeGuard>(control, limit, 1.0);
    // The window is padded here, so a window over 30 s gets one second of trailing zeros before
    // decoding.
    auto decoding = [instance, guard, audio = withTrailingSilence(std::move(window))] {
        return instance->transcribe(audio, secondPassOptions(), [guard](const platform::WhisperProgress& report) {
            return guard->shouldContinue(int(report.tokens.size()));
        });
    };
    // The blocking transcribe runs on its own thread while this coroutine is suspended; the guard
    // callback stops it early.
    auto decoded = co_await core::onDedicatedThread(std::move(decoding));
    if (auto checked = control->checkpoint(); !checked)
        co_return core::unexpected(checked.error());
    if (!decoded || guard->exhausted())
        co_return Answer(); // the window's verdict is then "dropped"
    Segments segments;
    for (const auto& result : *decoded)
        segments.insert(segments.end(), result.segments.begin(), result.segments.end());
    co_return Answer(std::move(segments));
}

// Entry point for one take. Early returns before busy_ is set leave it untouched; every later
// return goes through finish so busy_ is cleared again.
QCoro::Task<OperationResult<QString>> WhisperInferenceBackend::transcribe(std::vector<float> samples,
                                                                          std::shared_ptr<RecognitionOperation> control)
{
    // Keeps the backend alive across the suspensions below.
    auto self = shared_from_this();
    if (auto checked = control->checkpoint(); !checked)
        co_return core::unexpected(checked.error());
    // Only one take may decode at a time; a second call while one runs fails instead of queueing.
    if (busy_)
        co_return failure(WhisperEngineError{u"Whisperは前の処理を終了しています。"_s});

    // Levels are computed once and reused for the silence check and the partial display.
    const std::vector<double> levels = Filter::windowRMSLevels(samples, rate);
    // The presence report is taken and cleared before the silence check, so even a silent take
    // uses up the report and the next take starts without one.
    const std::optional<SpeechPresence::Report> presence = std::exchange(speechPresence_, std::nullopt);
    if (Filter::isSilentTake(samples, levels, rate)) {
        writeSilentTake(samples);
        co_return QString();
    }
    if (!model_)
        co_return failure(WhisperEngineError{u"Whisperモデルの準備を先に行ってください。"_s});

    busy_ = true;
    const auto finish = [this](OperationResult<QString> outcome) {
        busy_ = false;
        return outcome;
    };
    const auto instance = model_;
    // First pass uses the fixed 440-token budget.
    auto guard = std::make_shared<WhisperDecodeGuard>(control, firstPassTokenLimit, 0);

    // A display is built only when a partial sink is set, and partialDisplay may still return none
    // for a take without an utterance.
    const std::shared_ptr<WhisperPartialDisplay> display =
        partialSink_ ? partialDisplay(samples, levels, presence, *instance) : nullptr;

    auto decoding = [instance, guard, display, sink = partialSink_, audio = withTrailingSilence(samples)] {
        // The callback runs inside transcribe on the dedicated thread, so the sink is called from
        // that thread. It captures by reference the outer lambda's copies, which live for the
        // whole call.
        return instance->transcribe(audio, firstPassOptions(), [&](const platform::WhisperProgress& report) {
            if (display)
                if (auto text = display->update(report.text, report.tokens, report.windowId))
                    sink(*text);
            return guard->shouldContinue(int(report.tokens.size()));
        });
    };
    auto decoded = co_await core::onDedicatedThread(std::move(decoding));
    // A decode the guard stopped may end as cancelled in the engine's words: the limit decides.
    if (guard->exhausted())
        co_return finish(failure(
            WhisperEngineError{u"Whisperの認識上限に達したため入力を中止しました。短く区切ってお試しください。"_s}));
    // A failed decode is checked against the operation first, so a cancel or deadline reports the
    // operation's own error rather than the engine's.
    if (!decoded) {
        if (auto checked = control->checkpoint(); !checked) // stopped for the operation's cancel or deadline
            co_return finish(core::unexpected(checked.error()));
        if (decoded.error().cancelled)
            co_return finish(cancelled());
        // The engine loads the next model onto the processor; this one is not used again.
        if (instance->placement().gpu && model_ == instance)
            unload();
        co_return finish(failure(core::Error{decoded.error().description}));
    }
    if (auto checked = control->checkpoint(); !checked)
        co_return finish(core::unexpected(checked.error()));

    Segments segments;
    QString joined;
    // Segments of all results are concatenated for the guard, and their texts joined as the
    // fallback output.
    for (const auto& result : *decoded) {
        segments.insert(segments.end(), result.segments.begin(), result.segments.end());
        joined += result.text;
    }
    writeFirstPass(segments, presence, instance->tokenizer().get());
    auto text = co_await assemble(std::move(segments), joined, samples, presence, instance, control);
    co_return finish(std::move(text));
}

// Builds the final text from the first pass. Suspect segments are grouped by their window's seek,
// and each window is decoded once more. The working list changes only on an extended or redecoded
// verdict, and segments listed as excluded are left out of the joined result.
QCoro::Task<OperationResult<QString>> WhisperInferenceBackend::assemble(
    Segments first, QString joinedText, const std::vector<float>& samples,
    const std::optional<SpeechPresence::Report>& presence, std::shared_ptr<platform::WhisperModelInstance> instance,
    std::shared_ptr<RecognitionOperation> control)
{
    const double seconds = double(samples.size()) / rate;
    const std::vector<bool> flags = Filter::speechFlags(samples, Filter::windowRMSLevels(samples, rate), rate);
    // Seconds of speech in the whole take, counting only flags the presence report confirms; the
    // redecode choice depends on it.
    const double takeSpeechSeconds = Filter::flaggedSeconds(Filter::confirmedByPresence(flags, presence), 0, seconds);
    const auto records = makeFilterSegments(first, flags, presence, seconds);
    // With no filter records the first pass's joined text is returned, with replacement characters
    // removed and whitespace trimmed.
    if (records.empty())
        co_return core::Characters::trimmedWhitespaceAndNewlines(Filter::withoutReplacementCharacters(joinedText));

    std::vector<int> seeks;
    for (const WhisperSegment& segment : first)
        seeks.push_back(segment.seek);
    // Returns indices into first; each index also selects the matching entry of records and seeks.
    const std::vector<int> suspects = WhisperReplacementGuard::segmentsToRedecode(records, seeks, takeSpeechSeconds);

    Segments working = first;
    std::vector<WhisperSegment> excluded;
    // Distinct seeks of the suspect segments, visited in ascending order, so each window is
    // decoded at most once even when it holds several suspects.
    const std::set<int> windows = [&] {
        std::set<int> set;
        for (int i : suspects)
            set.insert(first[std::size_t(i)].seek);
        return set;
    }();
    for (const int w : windows) {
        const auto began = core::Clock::now();
        std::vector<Filter::Segment> suspectRecords;
        Segments suspectSegments;
        for (int i : suspects) {
            if (first[std::size_t(i)].seek == w) {
                suspectRecords.push_back(records[std::size_t(i)]);
                suspectSegments.push_back(first[std::size_t(i)]);
            }
        }
        // Sample range of window w within the take; an empty span skips the second decode.
        const Merge::Span span = Merge::windowSpan(first, w, static_cast<long long>(samples.size()));

        std::optional<Segments> again;
        if (span.start < span.end) {
            std::vector<float> windowSamples(samples.begin() + span.start, samples.begin() + span.end);
            auto redecoded = co_await redecodeWindow(std::move(windowSamples), instance, control);
            // Cancellation or deadline aborts the whole assembly; a skipped decode only leaves
            // again empty.
            if (!redecoded)
                co_return core::unexpected(redecoded.error());
            again = std::move(*redecoded);
        }

        Merge::Judgement judged;
        if (again) {
            // Merging starts from working, which already holds the changes of earlier windows,
            // while judge compares against the untouched first pass and its records.
            Merge::Merged merged = Merge::merge(working, *again, w, span.start);
            judged = Merge::judge(merged, first, records, w, suspectRecords, flags, presence, seconds);
            if (judged.verdict == Verdict::extended || judged.verdict == Verdict::redecoded)
                working = std::move(merged.segments);
            excluded.insert(excluded.end(), judged.excluded.begin(), judged.excluded.end());
        }
        // Runs whether or not a second decode came back; without one, judged keeps its
        // default-constructed verdict.
        if (judged.verdict == Verdict::dropped)
            excluded.insert(excluded.end(), suspectSegments.begin(), suspectSegments.end());

        WhisperDiagnostics::write(
            u"GUARD window "_s + QString::number(w) + u" ("_s + decimal(double(span.start) / rate, 2) + u'-'
            + decimal(double(span.end) / rate, 2) + u" s): "_s + texts(suspectSegments) + u" -> second decode "_s
            + decimal(core::secondsSince(began), 2) + u" s "_s + (again ? texts(*again) : u"<none>"_s) + u" -> "_s
            + WhisperReplacementGuard::name(judged.verdict));
    }

    // Records are rebuilt because merged segments replaced entries of the first pass.
    const auto finalRecords = makeFilterSegments(working, flags, presence, seconds);
    std::vector<Filter::Segment> kept;
    // Exclusion is by segment equality, so a working segment equal to any excluded one is left
    // out.
    for (std::size_t i = 0; i < working.size(); ++i)
        if (std::find(excluded.begin(), excluded.end(), working[i]) == excluded.end())
            kept.push_back(finalRecords[i]);
    co_return Filter::joinedText(kept, true);
}

} // namespace parlo
