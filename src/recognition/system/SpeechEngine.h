/*
 * Declares the DictationBackend built on the platform speech framework: its state machine, its
 * injected dependencies and the results of the last take that the backend getters expose. The
 * fields fall into three groups. Preparation fields outlive sessions. Session fields are replaced
 * on each start and cleared by resetSession. Last-take outputs are read after finish. The private
 * methods follow the order of a take: preparation, starting, results and finishing.
 */
#pragma once

#include "audio/LiveInputGain.h"
#include "audio/MicrophoneMonitor.h"
#include "audio/MicrophoneServices.h"
#include "audio/MicrophoneSession.h"
#include "audio/PCMCollector.h"
#include "core/Lifetime.h"
#include "core/Task.h"
#include "platform/speech/SpeechFramework.h"
#include "recognition/DictationBackend.h"
#include "recognition/system/MicrophonePipeline.h"
#include "recognition/system/SpeechEngineError.h"
#include "recognition/system/SpeechTranscript.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace parlo {

// The fast recogniser: the system speech analyser, which shows text while the user
// speaks. Prepares its Japanese module once (downloading assets when needed), records
// through a MicrophoneSession, streams converted audio to the analyser and merges its
// results into a SpeechTranscript.
//
// Contract: main thread (see DictationBackend). Every session has an identity; each
// asynchronous step goes on only while its identity is current, so late work of a
// cancelled or superseded session does nothing. Background tasks hold the engine weakly.
class SpeechEngine final : public DictationBackend {
public:
    // Transitions in the shown code: start goes from idle to starting to recording, and
    // stopCapture from recording to finishing to captured. finish goes through finishing to idle.
    // resetSession returns to idle from any state.
    enum class State { idle, starting, recording, captured, finishing };

    // The module kind and locale found by preparation. makeModule builds both the asset module and
    // the analyser module from it.
    struct Selection {
        platform::SpeechModuleKind kind = platform::SpeechModuleKind::speech;
        QString locale;
        bool operator==(const Selection&) const = default;
    };

    // The environment may be left empty; the constructor then puts in a reader of the process
    // environment.
    struct Dependencies {
        std::shared_ptr<platform::SpeechFramework> framework;
        MicrophoneServices microphone;
        // The process environment (PARLO_APPLE_DICTATION); tests replace it.
        std::function<std::optional<QString>(const QString&)> environment;
    };

    explicit SpeechEngine(Dependencies dependencies);
    ~SpeechEngine() override;

    // --- DictationBackend -------------------------------------------------------------------
    const Samples& lastCapturedSamples() const override { return lastCapturedSamples_; }
    // Only the samples are dropped. Candidates, spans and the partial flag stay until the next
    // start.
    void clearCapturedSamples() override { lastCapturedSamples_.clear(); }
    QList<QStringList> lastCandidateSegments() const override { return lastCandidateSegments_; }
    QStringList lastLowConfidenceSpans() const override { return lastLowConfidenceSpans_; }
    bool lastResultWasPartial() const override { return lastResultWasPartial_; }
    double lastBoostDecibels() const override { return lastBoostDecibels_; }
    bool microphoneFellBackToDefault() const override { return microphoneFellBackToDefault_; }
    // True once any preparation has succeeded. cancel and resetSession keep the selection, so this
    // stays true.
    bool isPrepared() const override { return selected_.has_value(); }
    QCoro::Task<OperationResult<void>> prepare(core::CancelToken token) override;
    QCoro::Task<OperationResult<void>> start(core::CancelToken token) override;
    QCoro::Task<OperationResult<QString>> finish(core::CancelToken token) override;
    QCoro::Task<std::optional<Samples>> stopCapture() override;
    QCoro::Task<void> cancel() override;

    State state() const { return state_; }
    const std::optional<Selection>& selection() const { return selected_; }
    const SpeechTranscript& transcript() const { return transcript_; }
    const QUuid& sessionID() const { return sessionID_; }

    // At most 100 hints of 1 to 64 characters and at most 6 words, NFC, one per
    // case- and width-insensitive spelling, in vocabulary order. Pure; any thread.
    static QStringList vocabularyHints(const QStringList& terms);

private:
    // The analyser paired with the audio format it was prepared for. buildPipeline converts
    // microphone audio to this format.
    struct Analyzer {
        std::shared_ptr<platform::SpeechAnalyzer> analyzer;
        platform::AudioFormat format;
    };

    // Preparation
    QCoro::Task<OperationResult<Selection>> prepareShared();
    QCoro::Task<OperationResult<Selection>> prepareSelection(core::LifetimeWatch alive, core::CancelToken token);
    QCoro::Task<void> reportDownloadProgress(core::LifetimeWatch alive,
                                             std::shared_ptr<platform::AssetInstallationRequest> request,
                                             core::CancelToken token);
    bool usesDictationModule() const;
    std::shared_ptr<platform::SpeechModule> makeModule(const Selection& selection) const;

    // Starting
    QCoro::Task<OperationResult<void>> startSession(QUuid session, core::CancelToken token);
    // withHints is false on the retry after setting hints fails, so makeAnalyzer calls itself at
    // most once.
    QCoro::Task<OperationResult<Analyzer>> makeAnalyzer(platform::AudioFormat microphone, QUuid session, bool withHints,
                                                        core::CancelToken token);
    QCoro::Task<void> askForMicrophone();
    OperationResult<void> sessionCheck(const QUuid& session, const core::CancelToken& token) const;
    OperationResult<void> buildPipeline(const platform::AudioFormat& microphoneFormat,
                                        const platform::AudioFormat& analyzerFormat,
                                        std::shared_ptr<platform::AnalyzerInputStream> input, QUuid session,
                                        core::LifetimeWatch alive);
    std::shared_ptr<MicrophoneMeter> makeMonitor(QUuid session, core::LifetimeWatch alive);
    MicrophoneSession::BufferHandler bufferHandler(std::shared_ptr<MicrophoneMeter> meter) const;
    void startResults(std::shared_ptr<platform::SpeechModule> module, QUuid session);

    // Results and finishing
    QCoro::Task<OperationResult<QString>> finishTake(QUuid session, core::CancelToken token);
    QCoro::Task<void> stopRecording();
    QCoro::Task<OperationResult<void>> waitForResults(QUuid session, double seconds);
    QCoro::Task<void> resetSession(QUuid next);
    void stopMicrophone();
    void handleSessionError(OperationFailure error, QUuid session);
    void keepResultsOf(const SpeechTranscript& transcript);

    Dependencies dependencies_;
    // Only start moves away from idle, and only when the state is idle; any other state is refused
    // as already running.
    State state_ = State::idle;
    std::optional<Selection> selected_;
    // Empty when no preparation is in flight. Concurrent prepareShared callers copy and await the
    // same handle.
    core::TaskHandle<OperationResult<Selection>> preparationTask_;
    // Lets a preparation's creator tell whether resetSession replaced it before the creator clears
    // preparationTask_.
    QUuid preparationID_ = QUuid::createUuid();
    // Stamped by start and replaced by resetSession. Asynchronous steps compare their captured
    // copy with it.
    QUuid sessionID_ = QUuid::createUuid();
    std::unique_ptr<MicrophoneMonitor> microphoneMonitor_;
    // Set inside makeAnalyzer before prepareToAnalyze. finishTake and resetSession drop it.
    std::shared_ptr<platform::SpeechAnalyzer> analyzer_;
    std::shared_ptr<MicrophoneSession> microphoneSession_;
    // Present only when samples are kept. finish turns it into lastCapturedSamples_, and discard
    // throws it away.
    std::shared_ptr<PCMCollector> capture_;
    Samples lastCapturedSamples_;
    double lastBoostDecibels_ = 0;
    std::shared_ptr<LiveInputGain> liveGain_;
    bool microphoneFellBackToDefault_ = false;
    bool lastResultWasPartial_ = false;
    std::shared_ptr<MicrophonePipeline> pipeline_;
    core::TaskHandle<void> resultsTask_;
    // The first failure of the current session; later ones are ignored. start clears it, but
    // resetSession does not.
    std::optional<OperationFailure> sessionError_;
    SpeechTranscript transcript_;
    QList<QStringList> lastCandidateSegments_;
    QStringList lastLowConfidenceSpans_;

    // Source of the LifetimeWatch values that coroutines and callbacks check before touching
    // members after a suspension.
    core::LifetimeGuard guard_;
};

} // namespace parlo
