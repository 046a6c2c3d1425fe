/*
 * Owns the loaded Whisper model instance. prepare ensures the selected build's files through the
 * model store, loads them on a dedicated thread with a configuration built from the GPU setting,
 * and records which build is loaded. The busy flag refuses overlapping preparations, and setting
 * changes unload the model only when no preparation runs and a model is present. Sources make the
 * folder, artifact list and revision replaceable; standard() wires them to WhisperBuilds.
 */
#include "recognition/whisper/WhisperInferenceBackend.h"

#include "core/Background.h"
#include "recognition/whisper/WhisperBuilds.h"
#include "recognition/whisper/WhisperEngineError.h"
#include "recognition/whisper/WhisperModelStore.h"
#include "recognition/whisper/WhisperTailSegmentSeeker.h"

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

const QString preparingText = u"Whisperモデルは準備中です。"_s;

} // namespace

WhisperInferenceBackend::Sources WhisperInferenceBackend::Sources::standard()
{
    return {WhisperBuilds::modelDirectory, WhisperBuilds::artifacts, WhisperBuilds::expectedRevision,
            platform::DownloadPolicy::httpsOnly()};
}

WhisperInferenceBackend::WhisperInferenceBackend(WhisperModelVariant variant,
                                                 std::shared_ptr<platform::WhisperInference> engine, Sources sources)
    : engine_(std::move(engine))
    , sources_(std::move(sources))
    , variant_(variant)
{
}

void WhisperInferenceBackend::unload()
{
    model_.reset();
    loadedVariant_.reset();
}

// Stores the setting; it unloads and returns true only when idle with a model, so the next prepare
// reloads with the new compute units.
bool WhisperInferenceBackend::setUsesGPU(bool usesGPU)
{
    if (usesGPU == usesGPU_)
        return false;
    usesGPU_ = usesGPU;
    if (busy_ || !model_)
        return false;
    unload();
    return true;
}

bool WhisperInferenceBackend::setVariant(WhisperModelVariant variant)
{
    if (variant == variant_)
        return false;
    variant_ = variant;
    // Switching back to the build that is still loaded keeps the model.
    if (busy_ || !model_ || loadedVariant_ == variant)
        return false;
    unload();
    return true;
}

platform::WhisperEngineConfiguration WhisperInferenceBackend::configuration(WhisperModelVariant build) const
{
    // With the GPU off, all three stages use the CPU and the neural engine.
    const auto units =
        usesGPU_ ? platform::WhisperComputeUnits::cpuAndGPU : platform::WhisperComputeUnits::cpuAndNeuralEngine;
    platform::WhisperEngineConfiguration configuration;
    configuration.modelName = WhisperBuilds::modelFileName(build);
    configuration.modelFolder = sources_.folder(build);
    configuration.tokenizerFolder = configuration.modelFolder; // the model file carries its vocabulary
    configuration.melCompute = units;
    configuration.audioEncoderCompute = units;
    configuration.textDecoderCompute = units;
    // Wraps the engine's own seeker in the tail seeker for each configuration.
    configuration.segmentSeeker = std::make_shared<WhisperTailSegmentSeeker>(engine_->defaultSegmentSeeker());
    configuration.verbose = false;
    configuration.logLevel = u"info"_s;
    configuration.prewarm = false;
    configuration.load = true;
    // The engine only loads; ensureFiles has already fetched and verified the files.
    configuration.download = false;
    configuration.useBackgroundDownloadSession = false;
    return configuration;
}

QCoro::Task<OperationResult<void>> WhisperInferenceBackend::ensureFiles(WhisperModelVariant build, bool trustsRecord,
                                                                        TextHandler status, core::CancelToken token)
{
    platform::DownloadSession session({180, 604800, sources_.policy});
    auto ensured =
        co_await WhisperModelStore::ensureModelFiles(sources_.artifacts(build), sources_.folder(build), session, 1.0,
                                                     sources_.revision(build), trustsRecord, build, status, token);
    // Cancelling the session on every outcome leaves no transfer running past this call.
    session.invalidateAndCancel();
    co_return ensured;
}

QCoro::Task<OperationResult<void>> WhisperInferenceBackend::prepare(TextHandler status, core::CancelToken token)
{
    // Keeps the backend alive across the suspensions below.
    auto self = shared_from_this();
    // The selected build being loaded already answers success before the busy check.
    if (loadedVariant_ == variant_)
        co_return OperationResult<void>();
    if (busy_)
        co_return failure(WhisperEngineError{preparingText});
    busy_ = true;
    // The old model is dropped before the new one loads, so two models are never held at once.
    unload();
    // The build is copied, so a setVariant during preparation changes nothing here and takes
    // effect with the next prepare.
    const WhisperModelVariant build = variant_;
    // Every exit goes through finish, which clears the busy flag.
    const auto finish = [this](OperationResult<void> outcome) {
        busy_ = false;
        return outcome;
    };

    // Nothing is fetched for an engine that cannot run here.
    if (const auto unavailable = engine_->unavailableReason())
        co_return finish(failure(WhisperEngineError{*unavailable}));

    // A model that fails to load is tried once more after every file was hashed anew.
    for (const bool trustsRecord : {true, false}) {
        // The first pass trusts the verification record; the second hashes every file anew.
        auto ensured = co_await ensureFiles(build, trustsRecord, status, token);
        if (!ensured)
            co_return finish(ensured);
        if (token.isCancelled())
            co_return finish(cancelled());
        if (status)
            status(WhisperBuilds::loadingMessage(build));
        auto loading = [engine = engine_, configuration = configuration(build)] { return engine->load(configuration); };
        auto loaded = co_await core::onDedicatedThread(std::move(loading));
        if (loaded) {
            // A cancellation during the load wins over a loaded model.
            if (token.isCancelled())
                co_return finish(cancelled()); // the new instance is dropped
            model_ = *loaded;
            loadedVariant_ = build;
            if (status) {
                const auto notice = model_->placement().notice;
                status(displayName(build) + (notice ? u"の準備ができました。"_s + *notice : u"の準備ができました"_s));
            }
            co_return finish({});
        }
        // A cancelled load ends the preparation. Any other load error on the first pass loops into
        // the rehash pass; on the second pass it becomes the failure, with the engine's
        // description.
        if (loaded.error().cancelled || token.isCancelled())
            co_return finish(cancelled());
        if (!trustsRecord)
            co_return finish(failure(core::Error{loaded.error().description}));
    }
    co_return finish(cancelled()); // not reached
}

} // namespace parlo
