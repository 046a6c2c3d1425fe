/*
 * Runs the lifecycle of one active recogniser at a time. activateBackend is the shared entry of
 * prepare and start: it refuses while busy, trims the cache outside two-recogniser mode, gets or
 * creates the recogniser, stamps a fresh generation and installs forwarders bound to it. Each
 * coroutine records its generation and a lifetime watch before suspending. On resuming, a
 * destroyed engine or a replaced generation turns its result into a cancellation, and it clears
 * active_ only while its generation is still current. finish copies the recogniser's per-take
 * results into the engine's own fields.
 */
#include "recognition/DictationEngine.h"

#include "audio/MicrophoneSessionError.h"
#include "platform/system/SystemMemory.h"
#include "recognition/DictationError.h"
#include "recognition/Logging.h"
#include "recognition/RecognitionTexts.h"

namespace parlo {
namespace {

// 12 × 2^30 = 12 884 901 888 bytes.
constexpr quint64 twelveGibibytes = 12ull << 30;

DictationError busyRefusal()
{
    return {RecognitionTexts::alreadyRunning()};
}

// Only a microphone-session failure of kind inputFormatChanged matches; a failure of any other
// error type gives a null cast and false.
bool isInputFormatChange(const OperationFailure& failure)
{
    const auto* error = failure.as<MicrophoneSessionError>();
    return error && error->kind == MicrophoneSessionError::Kind::inputFormatChanged;
}

} // namespace

DictationEngine::DictationEngine(SpeechRecognitionModel selected, Factory factory)
    : DictationEngine(selected, std::move(factory), defaultWhisperBuild(platform::physicalMemoryBytes()))
{
}

DictationEngine::DictationEngine(SpeechRecognitionModel selected, Factory factory, WhisperModelVariant whisperBuild)
    : whisperBuild_(whisperBuild)
    , selected_(selected)
    , factory_(std::move(factory))
{
}

DictationEngine::~DictationEngine() = default;

WhisperModelVariant DictationEngine::defaultWhisperBuild(quint64 physicalMemoryBytes)
{
    // The comparison is strict, so 8 GiB gives the compact build while exactly 12 GiB or 16 GiB
    // gives largeV3.
    return physicalMemoryBytes < twelveGibibytes ? WhisperModelVariant::largeV3Compact947 : WhisperModelVariant::largeV3;
}

SpeechRecognitionModel DictationEngine::recordingModel() const
{
    // In two-recogniser mode the system analyser always records, whatever is selected, so that its
    // samples can be handed to the other models.
    return comparisonEnabled ? SpeechRecognitionModel::apple : selected_;
}

std::shared_ptr<DictationBackend> DictationEngine::cachedBackend(SpeechRecognitionModel model) const
{
    // Lookup only; it never creates a recogniser, so the state queries have no side effects.
    const auto found = backends_.find(model);
    return found == backends_.end() ? nullptr : found->second;
}

bool DictationEngine::microphoneFellBackToDefault() const
{
    return active_ && active_->microphoneFellBackToDefault();
}

bool DictationEngine::isPrepared(SpeechRecognitionModel model) const
{
    const auto backend = cachedBackend(model);
    return backend && backend->isPrepared();
}

bool DictationEngine::stillCurrent(const core::LifetimeWatch& alive, const QUuid& generation) const
{
    // alive is false when the engine was destroyed during a suspension. A different generation
    // means a cancel, a select, a failure forwarder or a newer activation has replaced this
    // operation.
    return alive && generation_ == generation;
}

std::pair<std::shared_ptr<DictationBackend>, bool> DictationEngine::obtainBackend(SpeechRecognitionModel model)
{
    // The flag tells the caller whether the recogniser is new and still needs bringUpToDate.
    if (auto cached = cachedBackend(model))
        return {cached, false};
    auto created = factory_(model);
    backends_[model] = created;
    return {created, true};
}

void DictationEngine::dropBackendsExcept(SpeechRecognitionModel model)
{
    // Erasing drops only the cache's reference; a recogniser held by a running operation lives on
    // until that operation lets it go.
    std::erase_if(backends_, [model](const auto& entry) { return entry.first != model; });
}

core::Expected<void, OperationFailure> DictationEngine::select(SpeechRecognitionModel model)
{
    if (active_ || cancelling_)
        return failure(DictationError {QStringLiteral("録音や準備が終わってからモデルを切り替えてください。")});
    // Outside two-recogniser mode only the newly chosen model stays cached.
    if (!comparisonEnabled)
        dropBackendsExcept(model);
    selected_ = model;
    // A new generation stops callbacks still bound to earlier takes from reaching the session.
    generation_ = QUuid::createUuid();
    qCDebug(recognitionLog) << "recogniser selected:" << rawValue(model);
    return {};
}

core::Expected<DictationEngine::Activation, OperationFailure> DictationEngine::activateBackend()
{
    if (active_ || cancelling_)
        return failure(busyRefusal());
    const SpeechRecognitionModel model = recordingModel();
    // Uses selected_ rather than model; outside two-recogniser mode the two are equal.
    if (!comparisonEnabled)
        dropBackendsExcept(selected_);
    auto [backend, created] = obtainBackend(model);
    const QUuid generation = QUuid::createUuid();
    // The generation is set before any suspension, so every older operation and forwarder is
    // invalid from this point.
    generation_ = generation;
    active_ = backend;

    backend->setVocabulary(vocabulary);
    backend->setInputDeviceID(inputDeviceID);
    // Samples are kept only in two-recogniser mode, where handOverCapture or finish passes them on
    // for comparison.
    backend->setKeepsCapturedSamples(comparisonEnabled);
    backend->setBoostsQuietInput(boostsQuietInput);
    backend->setInitialBoostGain(initialBoostGain);
    installForwarders(*backend, generation);
    return Activation {backend, created, generation};
}

void DictationEngine::installForwarders(DictationBackend& backend, const QUuid& generation)
{
    const core::LifetimeWatch alive = guard_.watch();
    // Each forwarder passes a call on only while the engine exists, its generation is
    // still that of this take and a recogniser is active.
    const auto forward = [this, alive, generation](TextHandler DictationEngine::*field) {
        return [this, alive, generation, field](const QString& text) {
            // The forwarder copies the handler before calling it, so a handler that replaces
            // itself during the call does not destroy the running function.
            if (!alive || generation_ != generation || !active_)
                return;
            if (auto handler = this->*field)
                handler(text);
        };
    };
    backend.setOnUpdate(forward(&DictationEngine::onUpdate_));
    backend.setOnPartial(forward(&DictationEngine::onPartial_));
    backend.setOnStatus(forward(&DictationEngine::onStatus_));
    backend.setOnMicrophone([this, alive, generation](const MicrophoneReading& reading) {
        if (!alive || generation_ != generation || !active_)
            return;
        if (auto handler = onMicrophone_)
            handler(reading);
    });
    backend.setOnFailure([this, alive, generation](const QString& message) {
        if (!alive || generation_ != generation || !active_)
            return;
        // Drop the take first, so that nothing more of it arrives.
        active_.reset();
        // A new generation also makes any pending operation of this take fail its stillCurrent
        // check, so it returns a cancellation.
        generation_ = QUuid::createUuid();
        if (auto handler = onFailure_)
            handler(message);
    });
}

QCoro::Task<OperationResult<void>> DictationEngine::bringUpToDate(std::shared_ptr<DictationBackend> backend,
                                                                  QUuid generation, core::CancelToken caller)
{
    const core::LifetimeWatch alive = guard_.watch();
    co_await backend->setUsesGPU(usesGPU_);
    // Between the two awaits only destruction of the engine stops the update; the caller's token
    // and the generation are checked once both settings are applied.
    if (!alive)
        co_return cancelled();
    co_await backend->setWhisperBuild(whisperBuild_);
    if (caller.isCancelled() || !stillCurrent(alive, generation))
        co_return cancelled();
    co_return OperationResult<void> {};
}

QCoro::Task<OperationResult<void>> DictationEngine::prepare(core::CancelToken caller)
{
    auto activated = activateBackend();
    if (!activated)
        co_return core::unexpected(activated.error());
    const auto [backend, created, generation] = *activated;
    const core::LifetimeWatch alive = guard_.watch();

    OperationResult<void> result;
    // result starts as success, so a cached recogniser goes straight to prepare.
    if (created)
        result = co_await bringUpToDate(backend, generation, caller);
    if (result) {
        result = co_await backend->prepare(caller);
        // A success that arrives after the caller cancelled, or after the take was replaced, is
        // reported as a cancellation.
        if (result && (caller.isCancelled() || !stillCurrent(alive, generation)))
            result = cancelled();
    }
    // Cancellations are expected, so they are not logged.
    if (!result && !result.error().isCancellation())
        qCWarning(recognitionLog) << "the recogniser could not be prepared:" << result.error().message();
    // Prepare clears active_ whether it succeeded or failed, so the engine is idle again
    // afterwards, unless a newer operation already owns active_.
    if (stillCurrent(alive, generation))
        active_.reset();
    co_return result;
}

QCoro::Task<OperationResult<void>> DictationEngine::start(core::CancelToken caller)
{
    auto activated = activateBackend();
    if (!activated)
        co_return core::unexpected(activated.error());
    const auto [backend, created, generation] = *activated;
    const core::LifetimeWatch alive = guard_.watch();

    // The previous take's results are cleared before the first suspension, so no reader sees them
    // mixed with this take's.
    lastCandidateSegments_.clear();
    lastLowConfidenceSpans_.clear();
    lastCapturedSamples_.clear();
    captureHandedOver_ = false;
    lastResultWasPartial_ = false;
    lastBoostDecibels_ = 0;

    OperationResult<void> result;
    if (created)
        result = co_await bringUpToDate(backend, generation, caller);
    if (result) {
        result = co_await backend->start(caller);
        if (!result && isInputFormatChange(result.error())) {
            // The default input changed while it was being opened: one more try.
            if (caller.isCancelled() || !stillCurrent(alive, generation))
                result = cancelled();
            else
                result = co_await backend->start(caller);
        }
        if (result && (caller.isCancelled() || !stillCurrent(alive, generation)))
            result = cancelled();
    }
    if (!result && !result.error().isCancellation())
        qCWarning(recognitionLog) << "the recogniser did not start:" << result.error().message();
    // On success active_ stays set: the recogniser is recording, and only finish, cancel or a
    // failure callback ends the take.
    if (!result && stillCurrent(alive, generation))
        active_.reset();
    co_return result;
}

QCoro::Task<DictationEngine::Samples> DictationEngine::handOverCapture()
{
    if (!comparisonEnabled || !active_)
        co_return Samples {};
    const QUuid generation = generation_;
    const core::LifetimeWatch alive = guard_.watch();
    auto backend = active_;
    // The pointer is copied first because active_ may be reset during the suspension.
    std::optional<Samples> samples = co_await backend->stopCapture();
    if (!samples || samples->empty() || !stillCurrent(alive, generation))
        co_return Samples {};
    // Marks the samples as delivered, so finish leaves lastCapturedSamples_ empty instead of
    // copying them a second time.
    captureHandedOver_ = true;
    co_return std::move(*samples);
}

QCoro::Task<OperationResult<QString>> DictationEngine::finish(core::CancelToken caller)
{
    if (!active_)
        co_return failure(DictationError {QStringLiteral("録音が開始されていません。")});
    auto backend = active_;
    const QUuid generation = generation_;
    const core::LifetimeWatch alive = guard_.watch();

    OperationResult<QString> text = co_await backend->finish(caller);
    // If the engine was destroyed, it returns before touching any member.
    if (!alive)
        co_return cancelled();
    if (text && (caller.isCancelled() || generation_ != generation))
        text = cancelled();
    // On failure the result fields stay as start cleared them.
    if (!text) {
        if (generation_ == generation)
            active_.reset();
        co_return text;
    }

    lastCandidateSegments_ = backend->lastCandidateSegments();
    lastLowConfidenceSpans_ = backend->lastLowConfidenceSpans();
    lastResultWasPartial_ = backend->lastResultWasPartial();
    lastBoostDecibels_ = backend->lastBoostDecibels();
    // Samples are copied only in two-recogniser mode when handOverCapture has not already
    // delivered them; otherwise the field is empty.
    lastCapturedSamples_ = comparisonEnabled && !captureHandedOver_ ? backend->lastCapturedSamples() : Samples {};
    captureHandedOver_ = false;
    // Clears the recogniser's copy once the engine holds its own.
    backend->clearCapturedSamples();
    if (generation_ == generation)
        active_.reset();
    co_return text;
}

QCoro::Task<void> DictationEngine::cancel()
{
    // A second cancel while one is still being awaited returns at once.
    if (cancelling_)
        co_return;
    // The generation is replaced before any suspension, so the take's forwarders and running
    // operations stop immediately.
    generation_ = QUuid::createUuid();
    lastCapturedSamples_.clear();
    captureHandedOver_ = false;
    // active_ is detached at once; until the await ends, new operations are refused through
    // cancelling_.
    auto backend = std::exchange(active_, nullptr);
    cancelling_ = true;
    const core::LifetimeWatch alive = guard_.watch();
    if (backend)
        co_await backend->cancel();
    // The flag is reset only if the engine still exists, since the member is gone otherwise.
    if (alive)
        cancelling_ = false;
}

std::vector<std::shared_ptr<DictationBackend>> DictationEngine::cachedBackends() const
{
    std::vector<std::shared_ptr<DictationBackend>> cached;
    // Returns a snapshot, so the awaiting loops in the setters do not iterate a map that select or
    // activation may change while they are suspended.
    for (const auto& [model, backend] : backends_)
        cached.push_back(backend);
    return cached;
}

// Both settings reach the recognisers cached when the call began; later ones get them
// when they are created.
QCoro::Task<void> DictationEngine::setWhisperBuild(WhisperModelVariant build)
{
    whisperBuild_ = build;
    for (const auto& backend : cachedBackends())
        co_await backend->setWhisperBuild(build);
}

QCoro::Task<void> DictationEngine::setUsesGPU(bool usesGPU)
{
    usesGPU_ = usesGPU;
    for (const auto& backend : cachedBackends())
        co_await backend->setUsesGPU(usesGPU);
}

QCoro::Task<OperationResult<void>> DictationEngine::prepareComparisonModels(std::vector<SpeechRecognitionModel> models,
                                                                            core::CancelToken caller)
{
    const core::LifetimeWatch alive = guard_.watch();
    for (const SpeechRecognitionModel model : models) {
        if (!alive)
            co_return cancelled();
        // The recording model is left to prepare and start. recordingModel is read again each
        // round because settings may change during the awaits.
        if (model == recordingModel())
            continue;
        if (caller.isCancelled())
            co_return cancelled();
        auto [backend, created] = obtainBackend(model);
        if (created) {
            co_await backend->setUsesGPU(usesGPU_);
            if (!alive)
                co_return cancelled();
            co_await backend->setWhisperBuild(whisperBuild_);
            if (!alive)
                co_return cancelled();
        }
        // Only status messages are forwarded, with no generation check, so preparation progress of
        // comparison models reaches the status line.
        backend->setOnStatus([this, alive](const QString& text) {
            if (alive && onStatus_)
                onStatus_(text);
        });
        OperationResult<void> prepared = co_await backend->prepare(caller);
        // The handler is removed before the result is checked, so a failed model does not keep a
        // handler into the engine.
        backend->setOnStatus({});
        // The loop stops at the first failure, and the models after it stay unprepared.
        if (!prepared)
            co_return prepared;
    }
    co_return OperationResult<void> {};
}

} // namespace parlo
