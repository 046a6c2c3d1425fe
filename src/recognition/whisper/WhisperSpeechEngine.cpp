/*
 * Runs one microphone take or one given sample buffer through a local Whisper backend, one session
 * at a time. A session is a fresh UUID plus a state. `beginSession` refuses while a decode
 * outlives its session, a cancel is in progress or another session is active. Each awaited step
 * then rechecks `stillCurrent`, so a cancel or a newer session turns late results into
 * cancellations. `start` prepares the model through one shared preparation task, opens the
 * microphone and feeds buffers to a meter and a PCM collector. `finish` stops the microphone,
 * boosts quiet input and decodes; `transcribeSamples` decodes given samples. `cancel` replaces the
 * identity, cancels every pending task and waits for preparation before returning to idle.
 */
#include "recognition/whisper/WhisperSpeechEngine.h"

#include "audio/LiveInputGain.h"
#include "audio/MicrophoneMeter.h"
#include "audio/MicrophoneMonitor.h"
#include "audio/MicrophoneSession.h"
#include "audio/PCMCollector.h"
#include "audio/QuietInputSettings.h"
#include "core/MainThread.h"
#include "platform/whisper/WhisperInferenceFactory.h"
#include "recognition/whisper/WhisperEngineError.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Seconds allowed for both opening and starting the microphone.
constexpr double microphoneDeadline = 4.0;

} // namespace

// Each option, when set, replaces its default; the default backend is a new inference backend for
// `build`.
WhisperSpeechEngine::WhisperSpeechEngine(MicrophoneServices microphones, WhisperModelVariant build, Options options)
    : microphones_(std::move(microphones))
    , backend_(options.backend ? options.backend
                               : std::make_shared<WhisperInferenceBackend>(build, platform::makeWhisperInference()))
    , recognitionTimeout_(options.recognitionTimeout ? options.recognitionTimeout : defaultRecognitionTimeout)
    , classifier_(options.classifier ? options.classifier : SpeechPresence::soundClassifier())
    , build_(build)
    , fixedDisplayName_(std::move(options.fixedDisplayName))
{
}

WhisperSpeechEngine::~WhisperSpeechEngine()
{
    if (microphoneMonitor_)
        microphoneMonitor_->stop();
    if (microphoneSession_)
        microphoneSession_->stop();
}

// Three times the take's length, kept between 60 and 600 s. Example: a 10 s take gets 60 s, a 100
// s take 300 s, a 300 s take 600 s.
double WhisperSpeechEngine::defaultRecognitionTimeout(double seconds)
{
    return std::min(std::max(3 * seconds, 60.0), 600.0);
}

QString WhisperSpeechEngine::displayName() const
{
    return fixedDisplayName_ ? *fixedDisplayName_ : parlo::displayName(build_);
}

// `cancel` replaces `sessionID_`, so every identity captured before it fails this test even if its
// token is not cancelled.
bool WhisperSpeechEngine::stillCurrent(const QUuid& identity, const core::CancelToken& token) const
{
    return !token.isCancelled() && sessionID_ == identity;
}

// --- Sessions ------------------------------------------------------------------------

OperationResult<QUuid> WhisperSpeechEngine::beginSession(State state)
{
    // A decode from an earlier session that is still running blocks any new session; the
    // user-facing message asks them to wait or switch models.
    if (inferenceTask_)
        return failure(WhisperEngineError{displayName()
                                          + u"の前の処理が終了していません。しばらく待つか、別のモデルに切り替えてください。続く場合はParloを再起動してください。"_s});
    if (state_ != State::idle || cancelling_)
        return failure(WhisperEngineError{displayName() + u"の音声認識はすでに動作中です。"_s});
    // The new identity makes callbacks and coroutines of earlier sessions stale.
    sessionID_ = QUuid::createUuid();
    state_ = state;
    lastError_.reset();
    sendUpdate(QString());
    sendPartial(QString());
    return sessionID_;
}

void WhisperSpeechEngine::endSession()
{
    stopMicrophone();
    if (capture_) {
        capture_->discard();
        capture_.reset();
    }
    if (operation_) {
        operation_->cancel();
        operation_.reset();
    }
    state_ = State::idle;
}

// Lets a stale coroutine finish without tearing down a session that began after it.
void WhisperSpeechEngine::endSessionIfCurrent(const QUuid& identity)
{
    if (sessionID_ == identity)
        endSession();
}

void WhisperSpeechEngine::stopMicrophone()
{
    if (microphoneMonitor_) {
        microphoneMonitor_->stop(); // its final reading still reaches onMicrophone
        microphoneMonitor_.reset();
    }
    if (microphoneSession_) {
        microphoneSession_->stop();
        microphoneSession_.reset();
    }
}

void WhisperSpeechEngine::failSession(const OperationFailure& error, const QUuid& identity)
{
    // Errors for other sessions, or arriving once finishing or decoding a file, are ignored. A
    // late collector failure therefore cannot end a decode.
    if (sessionID_ != identity || (state_ != State::starting && state_ != State::recording))
        return;
    // Kept so that `finish`, finding the session no longer recording, can return this error.
    lastError_ = error;
    endSession();
    sendFailure(error.message());
}

// --- Settings --------------------------------------------------------------------------

QCoro::Task<void> WhisperSpeechEngine::setUsesGPU(bool usesGPU)
{
    if (cancelling_)
        co_return;
    // Only a real change drops the loaded state and the shared preparation. Bumping the epoch
    // keeps a preparation already loading from setting `prepared_` for the old settings.
    if (backend_->setUsesGPU(usesGPU)) {
        prepared_ = false;
        preparation_ = {};
        ++settingsEpoch_;
    }
}

QCoro::Task<void> WhisperSpeechEngine::setWhisperBuild(WhisperModelVariant build)
{
    if (build == build_)
        co_return;
    build_ = build;
    backend_->setVariant(build);
    prepared_ = false;
    preparation_ = {};
    ++settingsEpoch_;
}

// --- Preparation -----------------------------------------------------------------------

QCoro::Task<OperationResult<void>> WhisperSpeechEngine::prepare(core::CancelToken token)
{
    // Holds the engine alive across every suspension below.
    auto self = shared_from_this();
    if (cancelling_)
        co_return cancelled();
    if (prepared_)
        co_return OperationResult<void>();
    // Later callers join the running preparation instead of loading again. Only its cancellation,
    // possibly by another caller's token, leads to a new one, unless this caller or the engine is
    // cancelling too.
    if (preparation_) {
        const auto shared = preparation_;
        auto outcome = co_await shared;
        if (outcome || !outcome.error().isCancellation())
            co_return outcome; // only the creator sets `prepared`
        if (token.isCancelled() || cancelling_)
            co_return cancelled();
    }
    co_return co_await createPreparation(token);
}

QCoro::Task<OperationResult<void>> WhisperSpeechEngine::createPreparation(core::CancelToken token)
{
    // Captured so a session change or settings change during the load can be detected afterwards.
    const QUuid identity = sessionID_;
    const int epoch = settingsEpoch_;
    std::weak_ptr<WhisperSpeechEngine> weak = weak_from_this();
    // Status text is posted to the main thread and dropped if the engine is gone or the session
    // has changed.
    auto status = [weak, identity](const QString& text) {
        core::postToMain([weak, identity, text] {
            if (auto engine = weak.lock(); engine && engine->sessionID_ == identity)
                engine->sendStatus(text);
        });
    };
    auto body = [backend = backend_, status](core::CancelToken cancel) -> QCoro::Task<OperationResult<void>> {
        co_return co_await backend->prepare(status, cancel);
    };
    const auto handle = core::spawn(std::move(body));
    // The number lets this call clear `preparation_` only when no later preparation has replaced
    // it.
    const int number = ++preparationNumber_;
    preparation_ = handle;
    // Cancelling this caller's token cancels the shared handle, which is why joiners in `prepare`
    // retry on cancellation.
    auto registration = token.onCancel([handle] { handle.cancel(); });
    auto outcome = co_await handle;
    registration.reset();
    if (preparation_ && preparationNumber_ == number)
        preparation_ = {};
    if (!outcome)
        co_return outcome;
    if (token.isCancelled())
        co_return cancelled();
    // Only for the build and compute units that were actually loaded.
    if (sessionID_ != identity || settingsEpoch_ != epoch)
        co_return cancelled();
    prepared_ = true;
    co_return outcome;
}

// --- Recording -------------------------------------------------------------------------

QCoro::Task<OperationResult<void>> WhisperSpeechEngine::start(core::CancelToken token)
{
    auto self = shared_from_this();
    const auto begun = beginSession(State::starting);
    if (!begun)
        co_return core::unexpected(begun.error());
    const QUuid identity = *begun;
    // Samples kept from the previous take are dropped before the new one begins.
    lastCapturedSamples_.clear();
    auto started = co_await startRecording(identity, token);
    if (!started)
        endSessionIfCurrent(identity);
    co_return started;
}

QCoro::Task<OperationResult<void>> WhisperSpeechEngine::startRecording(QUuid identity, core::CancelToken token)
{
    auto prepared = co_await prepare(token);
    if (!prepared)
        co_return prepared;
    if (!stillCurrent(identity, token))
        co_return cancelled();

    // Access still to be given is asked for; the microphone then opens or says why not.
    const MicrophonePermission& permission = microphones_.permission;
    // Asks for access only when it is undetermined and a request function is given; otherwise
    // opening reports the refusal.
    if (permission.status && permission.status() == MicrophonePermission::Status::notDetermined && permission.request) {
        co_await permission.request();
        if (!stillCurrent(identity, token))
            co_return cancelled();
    }

    auto opened = co_await MicrophoneSession::openWithTimeout(microphones_.capture, inputDeviceID(), microphoneDeadline);
    if (!opened)
        co_return core::unexpected(opened.error());
    if (!stillCurrent(identity, token)) {
        // A newer session or a cancel owns the engine now: this microphone never records.
        opened->session->stop();
        co_return cancelled();
    }
    microphoneSession_ = opened->session;
    microphoneFellBackToDefault_ = opened->fellBackToDefault;

    auto collector = PCMCollector::make(microphoneSession_->format());
    if (!collector)
        co_return failure(collector.error());
    capture_ = std::shared_ptr<PCMCollector>(std::move(*collector));

    // Uses −60 dB when no microphone settings are given.
    const double windowDecibels = microphones_.settings ? quietInputWindowDecibels(*microphones_.settings) : -60.0;
    auto meter = std::make_shared<MicrophoneMeter>(systemUptime(), MicrophoneMeter::speechWindowAmplitude(windowDecibels));
    std::weak_ptr<WhisperSpeechEngine> weak = weak_from_this();
    microphoneMonitor_ = std::make_unique<MicrophoneMonitor>(
        identity, meter, microphoneSession_, microphones_.reader, [weak, identity](const MicrophoneReading& reading) {
            auto engine = weak.lock();
            if (engine && engine->microphoneMonitor_ && engine->microphoneMonitor_->id() == identity)
                engine->sendReading(reading);
        });

    // Append failures are posted to the main thread, where `failSession` checks the identity and
    // state.
    auto handler = [meter, collector = capture_, weak, identity](platform::AudioBuffer& buffer) {
        meter->ingest(buffer, systemUptime());
        if (auto appended = collector->append(buffer); !appended) {
            core::postToMain([weak, identity, error = appended.error()] {
                if (auto engine = weak.lock())
                    engine->failSession(OperationFailure(error), identity);
            });
        }
    };
    auto running = co_await microphoneSession_->startAsync(microphoneDeadline, std::move(handler));
    if (!running)
        co_return running;
    // A cancel during start returns cancellation, and `start` then ends the session only if it is
    // still current.
    if (!stillCurrent(identity, token))
        co_return cancelled();
    state_ = State::recording;
    microphoneMonitor_->start();
    sendStatus(displayName() + u"で録音中… 離した後にこのコンピューター内で認識します（最大5分）"_s);
    co_return OperationResult<void>();
}

QCoro::Task<OperationResult<QString>> WhisperSpeechEngine::finish(core::CancelToken token)
{
    auto self = shared_from_this();
    if (state_ != State::recording) {
        if (lastError_)
            co_return core::unexpected(*lastError_);
        co_return failure(WhisperEngineError{displayName() + u"の録音は開始されていません。"_s});
    }
    // Set before any await, so `failSession` ignores later errors and a second `finish` fails.
    state_ = State::finishing;
    const QUuid identity = sessionID_;
    stopMicrophone();
    Samples samples;
    if (capture_) {
        auto collected = capture_->finish();
        capture_.reset();
        if (!collected) {
            endSessionIfCurrent(identity);
            co_return failure(collected.error());
        }
        samples = std::move(*collected);
    }
    // The gain is computed on the collected samples at 16 kHz.
    const double gain = boostsQuietInput() ? LiveInputGain::boostGain(samples, 16000) : 1.0;
    // The floor keeps the logarithm finite, so a zero gain reads −120 dB; a gain of 2 reads about
    // 6.02 dB.
    lastBoostDecibels_ = 20 * std::log10(std::max(gain, 0.000001));
    Samples boosted = LiveInputGain::applyGain(samples, gain);
    if (keepsCapturedSamples())
        lastCapturedSamples_ = boosted;

    // The decode gets the boosted samples and the unboosted ones.
    auto text = concludeDecode(identity, token, co_await decodeTake(std::move(boosted), identity, std::move(samples), token));
    if (text)
        sendUpdate(*text);
    co_return text;
}

OperationResult<QString> WhisperSpeechEngine::concludeDecode(const QUuid& identity, const core::CancelToken& token,
                                                            OperationResult<QString> text)
{
    // A failure ends the session only if it is still current.
    if (!text) {
        endSessionIfCurrent(identity);
        return text;
    }
    // A success from a stale session becomes a cancellation and leaves the newer session running.
    if (!stillCurrent(identity, token))
        return cancelled();
    endSession();
    return text;
}

// --- Recorded samples ------------------------------------------------------------------

QCoro::Task<bool> WhisperSpeechEngine::waitForOutlivingDecode(core::CancelToken token)
{
    // Loops because a new decode may be running once the awaited one ends.
    while (inferenceTask_) {
        core::OneShot<bool> ended;
        auto waiter = core::spawn([decode = inferenceTask_, ended]() -> QCoro::Task<void> {
            co_await decode;
            ended.resume(true);
        });
        // The wait ends with the caller's cancellation or the engine's next cancel, so
        // a decode that never returns cannot hold the caller forever.
        auto byCaller = token.onCancel([ended] { ended.resume(false); });
        // The engine's signal is replaced on each cancel, so this registration covers only the
        // next one.
        auto byEngine = cancelSignal_.token().onCancel([ended] { ended.resume(false); });
        const bool finished = co_await ended;
        // Stops the helper that is still awaiting the decode once the wait has ended by
        // cancellation.
        waiter.cancel();
        if (!finished || token.isCancelled())
            co_return false;
    }
    co_return true;
}

QCoro::Task<OperationResult<QString>> WhisperSpeechEngine::transcribeSamples(Samples samples, core::CancelToken token)
{
    auto self = shared_from_this();
    // Boosting happens before the wait; the unboosted samples are also passed on to the decode.
    Samples boosted = boostsQuietInput() ? LiveInputGain::applyGain(samples, LiveInputGain::boostGain(samples, 16000))
                                         : samples;
    if (!co_await waitForOutlivingDecode(token))
        co_return cancelled();
    const auto begun = beginSession(State::file);
    if (!begun)
        co_return core::unexpected(begun.error());
    const QUuid identity = *begun;
    auto prepared = co_await prepare(token);
    if (!prepared || !stillCurrent(identity, token)) {
        endSessionIfCurrent(identity);
        // A successful preparation whose session went stale reports cancellation; a failed one
        // reports its own error.
        co_return prepared ? cancelled() : core::unexpected(prepared.error());
    }
    co_return concludeDecode(identity, token, co_await decodeTake(std::move(boosted), identity, std::move(samples), token));
}

// --- Cancelling --------------------------------------------------------------------------

QCoro::Task<void> WhisperSpeechEngine::cancel()
{
    auto self = shared_from_this();
    // A second cancel returns at once instead of waiting for the first.
    if (cancelling_)
        co_return;
    cancelling_ = true;
    // The new identity makes every pending `stillCurrent` check fail.
    sessionID_ = QUuid::createUuid();
    lastCapturedSamples_.clear();
    if (presenceTask_) {
        presenceTask_.cancel();
        presenceTask_ = {};
    }
    if (operation_)
        operation_->cancel();
    if (preparation_)
        preparation_.cancel();
    if (inferenceTask_)
        inferenceTask_.cancel();
    // Taken by exchange so the inference end handler runs at most once.
    if (auto end = std::exchange(endInference_, {}))
        end();
    stopMicrophone();
    if (capture_)
        capture_->discard();
    // Fires the waiters of the current signal, then installs a fresh source for later waits.
    cancelSignal_.cancel();
    cancelSignal_ = core::CancellationSource();
    // Waits on a copy because `createPreparation` may clear `preparation_` while it completes.
    if (preparation_) {
        const auto running = preparation_;
        co_await running;
    }
    endSession();
    lastError_.reset();
    // Cleared last, so `beginSession`, `prepare` and `setUsesGPU` refuse until the engine is idle.
    cancelling_ = false;
}

} // namespace parlo
