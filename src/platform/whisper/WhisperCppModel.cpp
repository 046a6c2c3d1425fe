/*
 * Runs Whisper transcription on whisper.cpp. load checks the model file, tries the chosen GPU and
 * falls back to the processor, then wraps the context and one decoder state in a WhisperCppModel.
 * transcribe walks the samples window by window under a mutex, decoding each through decodeWindow
 * at rising temperatures until needsFallback is satisfied, then lets the segment seeker choose the
 * kept segments and the next seek point. Call is how whisper.cpp's callbacks, running inside a
 * decode, apply token suppression, report progress and learn of a stop. The kept segments' tokens
 * become the prompt history of the next window, cut to its newest 224 tokens.
 */
#include "platform/whisper/WhisperCppModel.h"

#include "platform/system/Logging.h"
#include "platform/whisper/WhisperModelFile.h"

#include <whisper.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace parlo::platform {

namespace {

// All positions and lengths below are sample counts at 16 kHz: a window is 30 × 16000 = 480000
// samples, and the shortest window is 1600.
constexpr int sampleRate = 16000;
constexpr int windowSamples = 30 * sampleRate;
// whisper.cpp decodes nothing shorter than 0.1 s.
constexpr int shortestWindow = sampleRate / 10;
// Audio past the window keeps whisper.cpp from taking the window's end for the end of
// the recording; one window is decoded per call all the same.
constexpr int lookahead = sampleRate;
// The prompt history carried between windows is cut to its newest 224 tokens.
constexpr int contextTokens = 224;
// Attempts at 0.5 or above get no history, and a window kept at a temperature above 0.5 clears it;
// at exactly 0.5 the history is neither used nor cleared.
constexpr float historyCutoffTemperature = 0.5f;

const QString loadFailed = QStringLiteral("Whisperのモデルを読み込めませんでした。再度準備してください。");

// Ids below the end-of-text id are text, and ids from the timestamp-begin id on are timestamps;
// the tokenizer holds its own share of the context, so it can decode for as long as it lives.
class CppTokenizer final : public WhisperTokenizer {
public:
    explicit CppTokenizer(WhisperCppModel::Context context)
        : context_(std::move(context))
        , textEnd_(whisper_token_eot(context_.get()))
        , timeBegin_(whisper_token_beg(context_.get()))
    {
    }

    int specialTokenBegin() const override { return textEnd_; }
    int timeTokenBegin() const override { return timeBegin_; }

    // Text tokens only, their bytes joined before they are read as UTF-8: a character
    // may be split across tokens.
    QString decode(const std::vector<int>& tokens) const override
    {
        QByteArray bytes;
        for (const int token : tokens) {
            // Special tokens, timestamp tokens and negative ids are skipped.
            if (token >= 0 && token < textEnd_)
                bytes += whisper_token_to_str(context_.get(), token);
        }
        // Reading the joined bytes lets a character split over two tokens decode whole; an
        // incomplete sequence at the end becomes a replacement character.
        return QString::fromUtf8(bytes);
    }

private:
    WhisperCppModel::Context context_;
    int textEnd_;
    int timeBegin_;
};

// What whisper.cpp's callbacks of one call share with the caller.
struct Call {
    const WhisperProgressCallback* progress = nullptr;
    const WhisperTokenizer* tokenizer = nullptr;
    const std::vector<int>* suppressed = nullptr;
    QString before; // the text of the earlier windows
    int windowId = 0;
    int encoderStarts = 0;
    // Atomic because whisper.cpp's callbacks read and set it while the call is running.
    std::atomic<bool> stopped = false;
    std::atomic<int> stepsAfterStop = 0; // tokens whisper.cpp went on to sample once told to stop
};

bool beginEncoder(whisper_context*, whisper_state*, void* data)
{
    auto* call = static_cast<Call*>(data);
    // Refusing the second encoder start ends the call after the first window, although the samples
    // passed run past it; a stop requested earlier refuses the first start too.
    return ++call->encoderStarts == 1 && !call->stopped; // one window per call
}

bool abortRequested(void* data)
{
    // whisper.cpp checks this during the call; true makes it give up, and decodeWindow then
    // reports the window as stopped.
    return static_cast<Call*>(data)->stopped;
}

// Called before each token is sampled, with the tokens sampled so far in the window.
void filterLogits(whisper_context*, whisper_state*, const whisper_token_data* tokens, int count, float* logits,
                  void* data)
{
    auto* call = static_cast<Call*>(data);
    // Suppression comes before the stop check, so suppressed tokens stay out even of the steps
    // sampled after a stop.
    if (call->suppressed) {
        for (const int token : *call->suppressed)
            logits[token] = -INFINITY;
    }
    // After a stop the extra sampling steps are only counted, for the debug log; no more progress
    // is reported.
    if (call->stopped) {
        ++call->stepsAfterStop;
        return;
    }
    // Before the first token of the window, or without a callback, there is nothing to report.
    if (count == 0 || !call->progress || !*call->progress)
        return;
    std::vector<int> ids;
    ids.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(tokens[i].id);
    try {
        // The report carries everything so far: the text of the earlier windows plus this window's
        // tokens decoded.
        const WhisperProgress report{call->before + call->tokenizer->decode(ids), ids, call->windowId};
        // A callback answering false asks for a stop, which the abort and encoder callbacks then
        // act on.
        if (!(*call->progress)(report))
            call->stopped = true;
    } catch (...) {
        call->stopped = true; // nothing may unwind through whisper.cpp
    }
}

float compressionRatio(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return 0;
    // zlib's stream at its default level, as the thresholds are stated for (qCompress
    // puts a 4-byte length before it).
    const qsizetype compressed = qCompress(bytes, 6).size() - 4;
    return compressed > 0 ? float(bytes.size()) / float(compressed) : 0;
}

bool isNoSpeech(const WhisperDecodingResult& window, const WhisperDecodingOptions& options)
{
    // Silence needs the no-speech probability above its threshold and, when a log-probability
    // threshold is set, an average at or below it. Example: thresholds 0.6 and −1, probability
    // 0.8: an average of −1.2 is silence, −0.5 is not.
    if (!options.noSpeechThreshold || window.noSpeechProb <= *options.noSpeechThreshold)
        return false;
    return !options.logProbThreshold || window.avgLogprob <= *options.logProbThreshold;
}

} // namespace

struct WhisperCppModel::Window {
    WhisperDecodingResult result;
    // Log probability of the window's first sampled token, checked against the first-token
    // fallback threshold.
    float firstTokenLogprob = 0;
};

namespace {

bool needsFallback(const WhisperCppModel::Window& window, const WhisperDecodingOptions& options)
{
    const WhisperDecodingResult& r = window.result;
    // A window with no tokens is never decoded again.
    if (r.tokens.empty())
        return false;
    if (options.noSpeechThreshold && r.noSpeechProb > *options.noSpeechThreshold)
        return false; // silence: a higher temperature would only invent words
    // Crossing any one threshold that is set triggers another attempt at a higher temperature.
    return (options.compressionRatioThreshold && r.compressionRatio > *options.compressionRatioThreshold)
        || (options.logProbThreshold && r.avgLogprob < *options.logProbThreshold)
        || (options.firstTokenLogProbThreshold && window.firstTokenLogprob < *options.firstTokenLogProbThreshold);
}

// The decoding parameters of one window at `temperature`, with whisper.cpp's callbacks
// reporting to `call`.
whisper_full_params windowParameters(const WhisperDecodingOptions& options, const QByteArray& language,
                                     float temperature, const std::vector<int>& context, int threads, Call& call)
{
    whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    p.n_threads = threads;
    p.translate = options.translate;
    p.no_context = true; // the context is passed in as prompt tokens
    p.no_timestamps = options.withoutTimestamps;
    p.print_special = !options.skipSpecialTokens;
    p.print_progress = false;
    p.print_realtime = false;
    p.print_timestamps = false;
    p.token_timestamps = options.wordTimestamps;
    // Points into `language`, which decodeWindow keeps alive until the decode returns.
    p.language = language.constData();
    p.detect_language = false; // "auto" detects, then transcribes
    p.suppress_blank = options.suppressBlank;
    p.temperature = temperature;
    p.temperature_inc = 0; // the fallback is run here, window by window
    p.max_initial_ts = options.maxInitialTimestamp.value_or(0.0f);
    p.no_speech_thold = 2.0f; // every segment comes back; the no-speech rule is applied here
    p.greedy.best_of = 1;
    // An empty history leaves whisper.cpp without a prompt.
    if (!context.empty()) {
        p.prompt_tokens = context.data();
        p.prompt_n_tokens = int(context.size());
    }
    p.encoder_begin_callback = beginEncoder;
    p.encoder_begin_callback_user_data = &call;
    p.abort_callback = abortRequested;
    p.abort_callback_user_data = &call;
    p.logits_filter_callback = filterLogits;
    p.logits_filter_callback_user_data = &call;
    return p;
}

// What whisper.cpp decoded into `state` for the window starting at `seek`.
WhisperCppModel::Window readWindow(whisper_state* state, int seek, float temperature)
{
    WhisperCppModel::Window window;
    WhisperDecodingResult& r = window.result;
    r.temperature = temperature;
    // whisper.cpp's segment times are in 10 ms units from the start of the samples passed, so each
    // is divided by 100 and shifted by the window's start; e.g. seek 480000 gives 30 s, and t0 250
    // then gives 32.5 s.
    const float offset = float(seek) / float(sampleRate);
    const int segments = whisper_full_n_segments_from_state(state);
    double logprobs = 0;
    for (int i = 0; i < segments; ++i) {
        WhisperSegment segment;
        segment.seek = seek;
        segment.start = offset + float(whisper_full_get_segment_t0_from_state(state, i)) / 100.0f;
        segment.end = offset + float(whisper_full_get_segment_t1_from_state(state, i)) / 100.0f;
        segment.text = QString::fromUtf8(whisper_full_get_segment_text_from_state(state, i));
        segment.noSpeechProb = whisper_full_get_segment_no_speech_prob_from_state(state, i);
        segment.temperature = temperature;
        const int tokens = whisper_full_n_tokens_from_state(state, i);
        for (int j = 0; j < tokens; ++j) {
            const whisper_token_data token = whisper_full_get_token_data_from_state(state, i, j);
            segment.tokens.push_back(token.id);
            // Only the sampled token's own log probability is kept, as a one-entry list.
            segment.tokenLogProbs.push_back({{token.id, token.plog}});
            if (r.tokens.empty())
                window.firstTokenLogprob = token.plog;
            r.tokens.push_back(token.id);
            logprobs += token.plog;
        }
        r.text += segment.text;
        // The window's no-speech probability ends up as that of its last segment.
        r.noSpeechProb = segment.noSpeechProb;
        r.segments.push_back(std::move(segment));
    }
    if (segments == 0)
        r.noSpeechProb = 0;
    // The average is taken over every token of every segment; e.g. −0.2, −0.4 and −0.9 give −0.5.
    r.avgLogprob = r.tokens.empty() ? 0 : float(logprobs / double(r.tokens.size()));
    r.compressionRatio = compressionRatio(r.text);
    // Segments take the window-wide average and ratio rather than values of their own.
    for (WhisperSegment& segment : r.segments) {
        segment.avgLogprob = r.avgLogprob;
        segment.compressionRatio = r.compressionRatio;
    }
    return window;
}

} // namespace

// The shared handles release the context and the state through whisper.cpp's own free functions.
void WhisperCppModel::ContextFree::operator()(whisper_context* context) const
{
    whisper_free(context);
}

void WhisperCppModel::StateFree::operator()(whisper_state* state) const
{
    whisper_free_state(state);
}

WhisperCppModel::WhisperCppModel(Context context, State state, std::shared_ptr<WhisperSegmentSeeker> seeker,
                                 Threads threads, WhisperPlacement placement,
                                 std::shared_ptr<std::atomic<bool>> gpuFailed)
    : context_(std::move(context))
    , state_(std::move(state))
    , tokenizer_(std::make_shared<CppTokenizer>(context_))
    , seeker_(std::move(seeker))
    , threads_(std::move(threads))
    , placement_(std::move(placement))
    , gpuFailed_(std::move(gpuFailed))
{
}

namespace {

// One attempt at loading the checked file, onto `gpu` or the processor; none when
// whisper.cpp refuses.
std::optional<std::pair<WhisperCppModel::Context, WhisperCppModel::State>>
loadOnto(std::FILE* file, const std::optional<WhisperGPU>& gpu, const QString& modelName)
{
    // Rewinding lets the processor attempt after a failed GPU attempt read the same open file from
    // its start.
    std::rewind(file);
    whisper_model_loader loader{};
    loader.context = file;
    loader.read = [](void* file, void* output, std::size_t size) {
        return std::fread(output, 1, size, static_cast<std::FILE*>(file));
    };
    loader.eof = [](void* file) { return std::feof(static_cast<std::FILE*>(file)) != 0; };
    loader.close = [](void*) {}; // the checked file closes itself

    whisper_context_params parameters = whisper_context_default_params();
    // gpu_device indexes ggml's device list and only matters with use_gpu on; 0 is passed for the
    // processor.
    parameters.use_gpu = gpu.has_value();
    parameters.gpu_device = gpu ? gpu->index : 0;
    WhisperCppModel::Context context;
    WhisperCppModel::State state;
    const QString where = gpu ? u"the GPU "_s + gpu->name : u"the processor"_s;
    // A whisper.cpp exception is caught here and counted as a refused attempt.
    try {
        context.reset(whisper_init_with_params_no_state(&loader, parameters), WhisperCppModel::ContextFree());
        if (context)
            state.reset(whisper_init_state(context.get()));
    } catch (const std::exception& error) {
        qCWarning(whisperLog) << "whisper.cpp could not load" << modelName << "onto" << where << ":" << error.what();
        return std::nullopt;
    }
    // A context without a state is released by its deleter when `context` goes out of scope.
    if (!context || !state) {
        qCWarning(whisperLog) << "whisper.cpp could not load" << modelName << "onto" << where
                              << (context ? "(no decoder state)" : "(no context)");
        return std::nullopt;
    }
    return std::pair(std::move(context), std::move(state));
}

} // namespace

core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
WhisperCppModel::load(const WhisperEngineConfiguration& configuration, std::shared_ptr<WhisperSegmentSeeker> standardSeeker,
                      Threads threads, Target target)
{
    // The file is opened and checked once; both load attempts read the same handle.
    auto checked = WhisperModelFile::open(configuration.modelFolder + u'/' + configuration.modelName);
    if (!checked) {
        qCWarning(whisperLog) << "the model file" << configuration.modelName << "is unusable:"
                              << WhisperModelFile::message(checked.error());
        return core::unexpected(WhisperInferenceError{WhisperModelFile::message(checked.error()), false});
    }

    // Starts with the notice whisperLoadTarget chose; success on the GPU records the device name,
    // while failure there replaces the notice and retries on the processor.
    WhisperPlacement placement{std::nullopt, target.notice};
    auto loaded = loadOnto(checked->file.get(), target.gpu, configuration.modelName);
    if (target.gpu) {
        if (loaded) {
            placement.gpu = target.gpu->name;
        } else {
            placement.notice = u"WhisperをGPUに読み込めなかったため、CPUで計算します。"_s;
            loaded = loadOnto(checked->file.get(), std::nullopt, configuration.modelName);
        }
    }
    // Reached when the processor load failed, whether it was the first attempt or the fallback.
    if (!loaded)
        return core::unexpected(WhisperInferenceError{loadFailed, false});
    // A seeker given in the configuration overrides the standard one.
    const auto seeker = configuration.segmentSeeker ? configuration.segmentSeeker : std::move(standardSeeker);
    return std::shared_ptr<WhisperModelInstance>(new WhisperCppModel(std::move(loaded->first), std::move(loaded->second),
                                                                     seeker, std::move(threads), std::move(placement),
                                                                     std::move(target.gpuFailed)));
}

core::Expected<WhisperCppModel::Window, WhisperInferenceError>
WhisperCppModel::decodeWindow(const std::vector<float>& samples, int seek, int size, const WhisperDecodingOptions& options,
                              float temperature, const std::vector<int>& context, const QString& before, int windowId,
                              const WhisperProgressCallback& progress)
{
    Call call;
    call.progress = &progress;
    call.tokenizer = tokenizer_.get();
    // An empty suppression list is treated as none, so the logits callback skips its loop.
    if (options.suppressTokens && !options.suppressTokens->empty())
        call.suppressed = &*options.suppressTokens;
    call.before = before;
    call.windowId = windowId;

    // With detection on or no language given, "auto" is passed, which detects and transcribes in
    // the same call.
    const QByteArray language = options.language.isEmpty() || options.detectLanguage ? QByteArray("auto")
                                                                                      : options.language.toUtf8();
    // The thread count is asked for before every decode, fallback attempts included, and anything
    // below 1 becomes 1.
    const int threads = std::max(1, threads_());
    qCDebug(whisperLog, "decoding window %d at temperature %.1f with %d threads", windowId, double(temperature),
            threads);
    whisper_full_params p = windowParameters(options, language, temperature, context, threads, call);

    whisper_state* state = state_.get();
    // Passes the window plus up to one second after it, clipped to the samples left. Example:
    // 600000 samples, seek 480000, size 120000 give min(120000, 136000) = 120000.
    const int count = std::min(int(samples.size()) - seek, size + lookahead);
    int status = 0;
    try {
        status = whisper_full_with_state(context_.get(), state, p, samples.data() + seek, count);
    } catch (const std::exception& error) {
        qCWarning(whisperLog, "whisper.cpp threw while decoding window %d: %s", windowId, error.what());
        status = -1;
    }
    // A stop is reported as a cancellation (true) whatever status the call returned.
    if (call.stopped) {
        qCDebug(whisperLog, "window %d stopped by the caller, %d tokens sampled after the stop", windowId,
                call.stepsAfterStop.load());
        return core::unexpected(WhisperInferenceError{QStringLiteral("Whisperの認識を中止しました。"), true});
    }
    if (status != 0) {
        qCWarning(whisperLog, "whisper_full_with_state failed with status %d on window %d", status, windowId);
        // Only a model placed on a GPU sets the shared flag; a failure on the processor leaves
        // later GPU loads alone.
        if (placement_.gpu && gpuFailed_)
            *gpuFailed_ = true; // the next load goes to the processor
        return core::unexpected(
            WhisperInferenceError{QStringLiteral("Whisperの認識に失敗しました（コード %1）。").arg(status), false});
    }

    return readWindow(state, seek, temperature);
}

core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
WhisperCppModel::transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
                            const WhisperProgressCallback& progress)
{
    // One decoder state per model, so whole transcriptions run one at a time.
    std::lock_guard lock(decoding_);
    WhisperTranscriptionResult all;
    // The caller's prompt tokens start the history.
    std::vector<int> context = options.promptTokens.value_or(std::vector<int>());
    const int total = int(samples.size());
    int seek = 0;
    int windowId = 0;
    // A tail shorter than 0.1 s (1600 samples) is not decoded; input that short gives an empty
    // result.
    while (total - seek >= shortestWindow) {
        const int size = std::min(windowSamples, total - seek);
        Window window;
        for (int attempt = 0;; ++attempt) {
            // Attempt n runs at base + n × increment, capped at 1; e.g. base 0 and increment 0.2
            // give 0, 0.2, 0.4 and so on.
            const float temperature =
                std::min(options.temperature + float(attempt) * options.temperatureIncrementOnFallback, 1.0f);
            auto decoded = decodeWindow(samples, seek, size, options, temperature,
                                        temperature < historyCutoffTemperature ? context : std::vector<int>(), all.text,
                                        windowId, progress);
            // A failed or stopped window ends the whole transcription, and the windows already
            // decoded are not returned.
            if (!decoded)
                return core::unexpected(decoded.error());
            window = std::move(*decoded);
            // The loop ends at the fallback count, at temperature 1, or when the window passes the
            // checks; the last attempt is kept even if it still fails them. Example: a count of 5
            // allows attempts 0 to 5, six decodes, unless the cap at 1 is reached first.
            if (attempt >= options.temperatureFallbackCount || temperature >= 1.0f || !needsFallback(window, options))
                break;
        }
        // A silent window keeps its text and tokens but hands the seeker no segments.
        if (isNoSpeech(window.result, options))
            window.result.segments.clear();

        // Gives the seeker the next segment id, the window's start and length in samples, the
        // sample rate and the token-id boundaries.
        const WhisperSegmentSeeker::Window where{int(all.segments.size()), seek, size, sampleRate,
                                                 tokenizer_->timeTokenBegin(), tokenizer_->specialTokenBegin()};
        WhisperSegmentSeeker::Answer answer = seeker_->findSeekPointAndSegments(window.result, options, where,
                                                                                tokenizer_.get());
        // Kept segments are renumbered from the running count, and their text and tokens are
        // appended to the result and to the history.
        if (answer.segments) {
            for (WhisperSegment& segment : *answer.segments) {
                segment.id = int(all.segments.size());
                all.text += segment.text;
                context.insert(context.end(), segment.tokens.begin(), segment.tokens.end());
                all.segments.push_back(std::move(segment));
            }
        }
        // Uses the temperature of the attempt that was kept.
        if (window.result.temperature > historyCutoffTemperature)
            context.clear(); // text decoded at a high temperature is no guide for the next window
        // Keeps the newest 224 tokens; with 300 tokens, the first 76 are dropped.
        if (context.size() > std::size_t(contextTokens))
            context.erase(context.begin(), context.end() - contextTokens);
        // A seek point that does not move forward is replaced by the window's end; e.g. seek 0,
        // answer 0 and size 480000 give 480000.
        seek = answer.seek > seek ? answer.seek : seek + size; // never stands still
        ++windowId;
    }
    // All windows go into one result, returned as a one-element list.
    return std::vector<WhisperTranscriptionResult>{std::move(all)};
}

} // namespace parlo::platform
