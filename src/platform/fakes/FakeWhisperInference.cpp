/*
 * Implements the scripted Whisper engine of tests. Every setter, query, load and transcription
 * goes through one shared State under its mutex, so tests on other threads read consistent
 * records. A load records its configuration, takes the next queued Load script, may wait on its
 * gate, then hands out a FakeInstance holding the same State. A transcription takes the next Pass,
 * records a Transcription, reports the scripted progress and waits on the gate. It then returns
 * either the fixed results or results built window by window through the configuration's segment
 * seeker, which may be the default ScriptedSeeker reading the window's scripted answer from State.
 */
#include "platform/fakes/FakeWhisperInference.h"

namespace parlo::platform {

// The flag is set under the lock before notifying, so a waiter cannot miss it; the gate stays open
// afterwards and later waits return at once.
void FakeGate::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

// The waiting count lets a test poll isWaiting to know a scripted call has reached the gate before
// it releases it; the predicate also absorbs spurious wakeups.
void FakeGate::wait()
{
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return released_; });
    --waiting_;
}

bool FakeGate::isWaiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
}

FakeWhisperTokenizer::FakeWhisperTokenizer(int specialTokenBegin, int timeTokenBegin, std::map<int, QString> words)
    : specialTokenBegin_(specialTokenBegin)
    , timeTokenBegin_(timeTokenBegin)
    , words_(std::move(words))
{
}

// Tokens missing from the table are dropped: with words {1:"a", 2:"b"}, tokens {1, 9, 2} decode to
// "ab".
QString FakeWhisperTokenizer::decode(const std::vector<int>& tokens) const
{
    QString text;
    for (int token : tokens) {
        if (auto word = words_.find(token); word != words_.end())
            text += word->second;
    }
    return text;
}

// Shared by the engine, the instances it loads and its default seekers, so the records stay alive
// as long as any instance does. `running` counts transcriptions that have started and not yet
// returned.
struct FakeWhisperInference::State {
    mutable std::mutex mutex;
    std::optional<QString> unavailable;
    std::optional<QString> gpuUnavailable;
    int gpuQuestions = 0;
    std::shared_ptr<const WhisperTokenizer> tokenizer;
    WhisperPlacement placement;
    std::deque<Load> loadScript;
    std::deque<Pass> passScript;
    std::vector<WhisperEngineConfiguration> loads;
    std::vector<Transcription> transcriptions;
    int running = 0;
    std::optional<WhisperSegmentSeeker::Answer> pendingBase; // for the default seeker
    bool baseAsked = false;
};

namespace {

// Held weakly: the state records the configurations that hold the seeker.
class ScriptedSeeker final : public WhisperSegmentSeeker {
public:
    explicit ScriptedSeeker(const std::shared_ptr<FakeWhisperInference::State>& state)
        : state_(state)
    {
    }
    Answer findSeekPointAndSegments(const WhisperDecodingResult&, const WhisperDecodingOptions&, const Window& window,
                                    const WhisperTokenizer*) override;

private:
    std::weak_ptr<FakeWhisperInference::State> state_;
};

// Keeps the tokenizer and placement that were in force at load time, so later setTokenizer or
// setPlacement calls affect only instances loaded afterwards.
class FakeInstance final : public WhisperModelInstance {
public:
    FakeInstance(std::shared_ptr<FakeWhisperInference::State> state, WhisperEngineConfiguration configuration,
                 std::shared_ptr<const WhisperTokenizer> tokenizer, WhisperPlacement placement)
        : state_(std::move(state))
        , configuration_(std::move(configuration))
        , tokenizer_(std::move(tokenizer))
        , placement_(std::move(placement))
    {
    }

    WhisperPlacement placement() const override { return placement_; }

    std::shared_ptr<const WhisperTokenizer> tokenizer() const override { return tokenizer_; }
    core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
    transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
               const WhisperProgressCallback& progress) override;

private:
    std::vector<WhisperTranscriptionResult> decodeWindows(const std::vector<FakeWhisperInference::Window>& windows,
                                                          std::size_t sampleCount, const WhisperDecodingOptions& options,
                                                          std::size_t record);

    std::shared_ptr<FakeWhisperInference::State> state_;
    WhisperEngineConfiguration configuration_;
    std::shared_ptr<const WhisperTokenizer> tokenizer_;
    WhisperPlacement placement_;
};

} // namespace

// With no State left, or no window pending, the seeker advances past the window with no segments:
// currentSeek 0 and segmentSize 480000 give seek 480000.
WhisperSegmentSeeker::Answer ScriptedSeeker::findSeekPointAndSegments(const WhisperDecodingResult&,
                                                                       const WhisperDecodingOptions&,
                                                                       const Window& window, const WhisperTokenizer*)
{
    const Answer next{window.currentSeek + window.segmentSize, std::nullopt};
    const auto state = state_.lock();
    if (!state)
        return next;
    std::lock_guard lock(state->mutex);
    state->baseAsked = true;
    return state->pendingBase.value_or(next);
}

// Each window starts at the seek returned by the previous answer. The walk stops when seek reaches
// the sample count, even if windows remain. All segments go into one result whose text is the
// segment texts joined in order.
std::vector<WhisperTranscriptionResult>
FakeInstance::decodeWindows(const std::vector<FakeWhisperInference::Window>& windows, std::size_t sampleCount,
                            const WhisperDecodingOptions& options, std::size_t record)
{
    WhisperTranscriptionResult result;
    const auto seeker = configuration_.segmentSeeker;
    int seek = 0;
    for (const auto& window : windows) {
        // With 600000 samples and two 480000-sample windows that each advance by their size, the
        // second window is clamped to 120000 samples and a third would be skipped.
        if (seek >= int(sampleCount))
            break;
        {
            std::lock_guard lock(state_->mutex);
            // The window's scripted answer is published just before the seeker call and cleared
            // right after, so a default seeker called outside a window falls back to advancing.
            state_->pendingBase = window.base;
            state_->baseAsked = false;
        }
        // The size is clamped to the samples left. The token boundaries come from the tokenizer,
        // or are 0 when there is none.
        const WhisperSegmentSeeker::Window where{int(result.segments.size()), seek,
                                                 std::min(window.segmentSize, int(sampleCount) - seek), 16000,
                                                 tokenizer_ ? tokenizer_->timeTokenBegin() : 0,
                                                 tokenizer_ ? tokenizer_->specialTokenBegin() : 0};
        // With no seeker in the configuration, the scripted answer is used directly, and that
        // window is recorded as asked.
        const auto answer = seeker ? seeker->findSeekPointAndSegments({}, options, where, tokenizer_.get()) : window.base;
        {
            std::lock_guard lock(state_->mutex);
            // A custom seeker that never delegates to the default one leaves its window recorded
            // as false.
            state_->transcriptions[record].baseAsked.push_back(seeker ? state_->baseAsked : true);
            state_->pendingBase.reset();
        }
        if (answer.segments)
            for (const WhisperSegment& segment : *answer.segments) {
                result.segments.push_back(segment);
                result.text += segment.text;
            }
        // The next window starts where this answer says, not necessarily at the end of the current
        // window.
        seek = answer.seek;
    }
    return {result};
}

core::Expected<std::vector<WhisperTranscriptionResult>, WhisperInferenceError>
FakeInstance::transcribe(const std::vector<float>& samples, const WhisperDecodingOptions& options,
                         const WhisperProgressCallback& progress)
{
    // When the queue is empty, the default Pass has no progress, no results, no error and no gate.
    FakeWhisperInference::Pass pass;
    std::size_t record = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->passScript.empty()) {
            pass = std::move(state_->passScript.front());
            state_->passScript.pop_front();
        }
        // The index into transcriptions stays valid because entries are only ever appended.
        record = state_->transcriptions.size();
        state_->transcriptions.push_back({samples.size(), options, 0, false, {}});
        ++state_->running;
    }
    // The callback runs outside the lock, so it may query the engine. The report that says stop is
    // still counted: with three reports and a stop on the second, progressReported is 2 and
    // stopped is true.
    for (const WhisperProgress& report : pass.progress) {
        const bool goOn = !progress || progress(report);
        std::lock_guard lock(state_->mutex);
        ++state_->transcriptions[record].progressReported;
        if (!goOn) {
            state_->transcriptions[record].stopped = true;
            break;
        }
    }
    // The gate is waited on even after a stop.
    if (pass.gate)
        pass.gate->wait();
    // When windows are set, they take precedence over the fixed results.
    std::vector<WhisperTranscriptionResult> results =
        pass.windows.empty() ? pass.results : decodeWindows(pass.windows, samples.size(), options, record);
    std::lock_guard lock(state_->mutex);
    // The running count drops before an error is returned, so failing passes are not left counted
    // as running.
    --state_->running;
    if (pass.error)
        return core::unexpected(*pass.error);
    return results;
}

FakeWhisperInference::FakeWhisperInference()
    : state_(std::make_shared<State>())
{
}

void FakeWhisperInference::setUnavailable(std::optional<QString> reason)
{
    std::lock_guard lock(state_->mutex);
    state_->unavailable = std::move(reason);
}

void FakeWhisperInference::setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer)
{
    std::lock_guard lock(state_->mutex);
    state_->tokenizer = std::move(tokenizer);
}

void FakeWhisperInference::queueLoad(Load load)
{
    std::lock_guard lock(state_->mutex);
    state_->loadScript.push_back(std::move(load));
}

void FakeWhisperInference::queuePass(Pass pass)
{
    std::lock_guard lock(state_->mutex);
    state_->passScript.push_back(std::move(pass));
}

std::vector<WhisperEngineConfiguration> FakeWhisperInference::loads() const
{
    std::lock_guard lock(state_->mutex);
    return state_->loads;
}

std::vector<FakeWhisperInference::Transcription> FakeWhisperInference::transcriptions() const
{
    std::lock_guard lock(state_->mutex);
    return state_->transcriptions;
}

int FakeWhisperInference::runningTranscriptions() const
{
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

std::optional<QString> FakeWhisperInference::unavailableReason() const
{
    std::lock_guard lock(state_->mutex);
    return state_->unavailable;
}

void FakeWhisperInference::setPlacement(WhisperPlacement placement)
{
    std::lock_guard lock(state_->mutex);
    state_->placement = std::move(placement);
}

void FakeWhisperInference::setGPUUnavailable(std::optional<QString> reason)
{
    std::lock_guard lock(state_->mutex);
    state_->gpuUnavailable = std::move(reason);
}

int FakeWhisperInference::gpuQuestions() const
{
    std::lock_guard lock(state_->mutex);
    return state_->gpuQuestions;
}

std::optional<QString> FakeWhisperInference::gpuUnavailableReason() const
{
    std::lock_guard lock(state_->mutex);
    // Every call counts as a question, even though the method is const.
    ++state_->gpuQuestions;
    return state_->gpuUnavailable;
}

std::shared_ptr<WhisperSegmentSeeker> FakeWhisperInference::defaultSegmentSeeker() const
{
    // Each call makes a new seeker, and all of them share this engine's State.
    return std::make_shared<ScriptedSeeker>(state_);
}

// The configuration is recorded before the gate, so a test sees a load that is still waiting, and
// failed loads too. With no script queued, the load succeeds at once.
core::Expected<std::shared_ptr<WhisperModelInstance>, WhisperInferenceError>
FakeWhisperInference::load(const WhisperEngineConfiguration& configuration)
{
    Load script;
    std::shared_ptr<const WhisperTokenizer> tokenizer;
    WhisperPlacement placement;
    {
        std::lock_guard lock(state_->mutex);
        state_->loads.push_back(configuration);
        if (!state_->loadScript.empty()) {
            script = std::move(state_->loadScript.front());
            state_->loadScript.pop_front();
        }
        tokenizer = state_->tokenizer;
        placement = state_->placement;
    }
    if (script.gate)
        script.gate->wait();
    if (script.error)
        return core::unexpected(*script.error);
    // The instance keeps the configuration, whose segmentSeeker then drives windowed passes.
    return std::shared_ptr<WhisperModelInstance>(std::make_shared<FakeInstance>(state_, configuration, tokenizer, placement));
}

} // namespace parlo::platform
