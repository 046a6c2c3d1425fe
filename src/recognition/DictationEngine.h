#pragma once

#include "core/Lifetime.h"
#include "core/Task.h"
#include "recognition/DictationBackend.h"
#include "recognition/ModelComparison.h"
#include "recognition/SpeechRecognitionModel.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace parlo {

// The one object through which the dictation session reaches speech recognition. Keeps
// at most one recogniser per model (created lazily through the factory and reused, so a
// loaded model survives from take to take), prepares, starts, finishes and cancels the
// selected one, copies the results of a finished take into its own fields, and passes
// a recogniser's callbacks on only while they belong to the current take (the
// `generation`). Also carries two-recogniser mode: `apple` records and keeps the take's
// samples, other models decode them (runComparison).
//
// Contract: main thread only; every callback is called there. Operations interleave at
// their suspension points; an operation whose generation was replaced meanwhile ends
// with a cancellation and leaves the fields to the newer one. The forwarders given to
// recognisers hold the engine weakly.
class DictationEngine {
public:
    using Factory = std::function<std::shared_ptr<DictationBackend>(SpeechRecognitionModel)>;
    using TextHandler = DictationBackend::TextHandler;
    using ReadingHandler = DictationBackend::ReadingHandler;
    using Samples = DictationBackend::Samples;
    using ComparisonTasks = std::map<SpeechRecognitionModel, core::TaskHandle<ComparisonOutcome>>;

    // `whisperBuild`: the build for Whisper recognisers created later
    // (defaultWhisperBuild of this machine's memory unless given).
    DictationEngine(SpeechRecognitionModel selected, Factory factory);
    DictationEngine(SpeechRecognitionModel selected, Factory factory, WhisperModelVariant whisperBuild);
    ~DictationEngine();
    DictationEngine(const DictationEngine&) = delete;
    DictationEngine& operator=(const DictationEngine&) = delete;

    // The compact build below 12 × 2^30 bytes of physical memory, else the normal one.
    static WhisperModelVariant defaultWhisperBuild(quint64 physicalMemoryBytes);

    // --- Callbacks, set once by the session -----------------------------------------------
    void setOnUpdate(TextHandler handler) { onUpdate_ = std::move(handler); }
    void setOnPartial(TextHandler handler) { onPartial_ = std::move(handler); }
    void setOnStatus(TextHandler handler) { onStatus_ = std::move(handler); }
    void setOnFailure(TextHandler handler) { onFailure_ = std::move(handler); }
    void setOnMicrophone(ReadingHandler handler) { onMicrophone_ = std::move(handler); }

    // --- Take settings, set by the session before each take ------------------------------
    QStringList vocabulary;
    std::optional<quint32> inputDeviceID;
    bool boostsQuietInput = true;
    double initialBoostGain = 1.0;
    // Two-recogniser mode (comparison or live preview).
    bool comparisonEnabled = false;

    // --- State ------------------------------------------------------------------------
    SpeechRecognitionModel selected() const { return selected_; }
    // `apple` in two-recogniser mode, else the selected model: the model that records.
    SpeechRecognitionModel recordingModel() const;
    bool usesGPU() const { return usesGPU_; }
    WhisperModelVariant whisperBuild() const { return whisperBuild_; }
    const QUuid& generation() const { return generation_; }
    bool isActive() const { return static_cast<bool>(active_); }
    bool isCancelling() const { return cancelling_; }
    // The cached recogniser of a model, or null.
    std::shared_ptr<DictationBackend> cachedBackend(SpeechRecognitionModel model) const;
    // The active recogniser's fallback flag; false without one.
    bool microphoneFellBackToDefault() const;
    // Whether the cached recogniser of that model is prepared; false (and nothing
    // created) when none is cached.
    bool isPrepared(SpeechRecognitionModel model) const;

    // --- Results of the last finished take ------------------------------------------------
    const QList<QStringList>& lastCandidateSegments() const { return lastCandidateSegments_; }
    const QStringList& lastLowConfidenceSpans() const { return lastLowConfidenceSpans_; }
    bool lastResultWasPartial() const { return lastResultWasPartial_; }
    double lastBoostDecibels() const { return lastBoostDecibels_; }
    const Samples& lastCapturedSamples() const { return lastCapturedSamples_; }
    bool captureHandedOver() const { return captureHandedOver_; }

    // --- Operations ---------------------------------------------------------------------
    // Refused with "録音や準備が終わってからモデルを切り替えてください。" while busy. Outside
    // two-recogniser mode drops every other cached recogniser.
    core::Expected<void, OperationFailure> select(SpeechRecognitionModel model);
    QCoro::Task<void> setWhisperBuild(WhisperModelVariant build);
    QCoro::Task<void> setUsesGPU(bool usesGPU);
    // Prepares the recording model's recogniser (model load, assets).
    QCoro::Task<OperationResult<void>> prepare(core::CancelToken caller = {});
    // Prepares each listed model other than the recording one; stops at the first failure.
    QCoro::Task<OperationResult<void>> prepareComparisonModels(std::vector<SpeechRecognitionModel> models,
                                                               core::CancelToken caller = {});
    // Starts recording with the recording model's recogniser, retrying once when the
    // default input changed while the microphone was opened.
    QCoro::Task<OperationResult<void>> start(core::CancelToken caller = {});
    // In two-recogniser mode: stops the capture and returns the take's samples (empty
    // in every other case).
    QCoro::Task<Samples> handOverCapture();
    // The final text of the take ("録音が開始されていません。" without one).
    QCoro::Task<OperationResult<QString>> finish(core::CancelToken caller = {});
    // Abandons the current take or preparation.
    QCoro::Task<void> cancel();

    // --- Two-recogniser mode ----------------------------------------------------------------
    const ComparisonTasks& comparisonTasks() const { return comparisonTasks_; }
    // Cancels running comparisons, then starts one decoding task per listed model; each
    // task ends with one outcome and never fails.
    QCoro::Task<ComparisonTasks> runComparison(Samples samples, std::vector<SpeechRecognitionModel> models);
    // Cancels every comparison task without waiting; the table stays.
    void cancelComparisonTasks();
    // Empties the table, cancels and awaits each task, and cancels the recognisers that
    // decode (not the recording one).
    QCoro::Task<void> cancelComparisons();

private:
    struct Activation {
        std::shared_ptr<DictationBackend> backend;
        bool created = false;
        QUuid generation;
    };

    std::pair<std::shared_ptr<DictationBackend>, bool> obtainBackend(SpeechRecognitionModel model);
    void dropBackendsExcept(SpeechRecognitionModel model);
    std::vector<std::shared_ptr<DictationBackend>> cachedBackends() const;
    core::Expected<Activation, OperationFailure> activateBackend();
    void installForwarders(DictationBackend& backend, const QUuid& generation);
    // For a recogniser just created: its GPU setting and build; a cancellation when the
    // caller or the generation moved on.
    QCoro::Task<OperationResult<void>> bringUpToDate(std::shared_ptr<DictationBackend> backend, QUuid generation,
                                                     core::CancelToken caller);
    bool stillCurrent(const core::LifetimeWatch& alive, const QUuid& generation) const;

    TextHandler onUpdate_;
    TextHandler onPartial_;
    TextHandler onStatus_;
    TextHandler onFailure_;
    ReadingHandler onMicrophone_;

    bool usesGPU_ = false;
    WhisperModelVariant whisperBuild_;
    double lastBoostDecibels_ = 0;
    Samples lastCapturedSamples_;
    ComparisonTasks comparisonTasks_;
    bool captureHandedOver_ = false;
    SpeechRecognitionModel selected_;
    Factory factory_;
    std::map<SpeechRecognitionModel, std::shared_ptr<DictationBackend>> backends_;
    std::shared_ptr<DictationBackend> active_;
    QUuid generation_ = QUuid::createUuid();
    bool cancelling_ = false;
    QList<QStringList> lastCandidateSegments_;
    QStringList lastLowConfidenceSpans_;
    bool lastResultWasPartial_ = false;

    core::LifetimeGuard guard_;
};

} // namespace parlo
