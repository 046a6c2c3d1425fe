#pragma once

#include "audio/MicrophoneServices.h"
#include "audio/RecognitionOperation.h"
#include "core/Cancellation.h"
#include "core/OneShot.h"
#include "core/Task.h"
#include "recognition/DictationBackend.h"
#include "recognition/whisper/SpeechPresence.h"
#include "recognition/whisper/WhisperInferenceBackend.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace parlo {

class MicrophoneMeter;
class MicrophoneMonitor;
class MicrophoneSession;
class PCMCollector;

// The accurate recogniser: records a take (meter, monitor, 16 kHz samples, no live
// gain) and, when the take ends, boosts it if quiet, screens it for speech and decodes
// it with the Whisper backend under a watchdog. It also decodes samples another
// recogniser recorded. Every operation carries the session identity it began under;
// after a suspension it goes on only while that identity is current.
//
// Contract: main thread only; create with std::make_shared (operations keep the
// engine alive while they run; audio and backend callbacks hold it weakly).
class WhisperSpeechEngine final : public DictationBackend, public std::enable_shared_from_this<WhisperSpeechEngine> {
public:
    enum class State { idle, starting, recording, finishing, file };
    // The decode time-out in seconds for a take of the given seconds; any thread.
    using RecognitionTimeout = std::function<double(double)>;

    struct Options {
        std::shared_ptr<WhisperRecognitionBackend> backend; // none: the platform's
        std::optional<QString> fixedDisplayName;
        RecognitionTimeout recognitionTimeout; // none: defaultRecognitionTimeout
        SpeechPresence::Classifier classifier; // none: the sound classifier
    };

    WhisperSpeechEngine(MicrophoneServices microphones, WhisperModelVariant build, Options options = {});
    ~WhisperSpeechEngine() override;

    // min(max(3 × seconds, 60), 600).
    static double defaultRecognitionTimeout(double seconds);

    QString displayName() const;
    State state() const { return state_; }
    WhisperModelVariant build() const { return build_; }
    // A decode of an earlier session still runs in the backend.
    bool hasOutlivingDecode() const { return static_cast<bool>(inferenceTask_); }

    QCoro::Task<void> setUsesGPU(bool usesGPU) override;
    QCoro::Task<void> setWhisperBuild(WhisperModelVariant build) override;
    const Samples& lastCapturedSamples() const override { return lastCapturedSamples_; }
    void clearCapturedSamples() override { lastCapturedSamples_.clear(); }
    double lastBoostDecibels() const override { return lastBoostDecibels_; }
    bool microphoneFellBackToDefault() const override { return microphoneFellBackToDefault_; }
    bool isPrepared() const override { return prepared_; }
    QCoro::Task<OperationResult<QString>> transcribeSamples(Samples samples, core::CancelToken token) override;
    QCoro::Task<OperationResult<void>> prepare(core::CancelToken token) override;
    QCoro::Task<OperationResult<void>> start(core::CancelToken token) override;
    QCoro::Task<OperationResult<QString>> finish(core::CancelToken token) override;
    QCoro::Task<void> cancel() override;

private:
    OperationResult<QUuid> beginSession(State state);
    void endSession();
    void endSessionIfCurrent(const QUuid& identity);
    void stopMicrophone();
    void failSession(const OperationFailure& error, const QUuid& identity);
    bool stillCurrent(const QUuid& identity, const core::CancelToken& token) const;
    QCoro::Task<OperationResult<void>> startRecording(QUuid identity, core::CancelToken token);
    QCoro::Task<OperationResult<void>> createPreparation(core::CancelToken token);
    QCoro::Task<bool> waitForOutlivingDecode(core::CancelToken token);
    // Ends the session of a finished decode (when still its own) and gives its outcome.
    OperationResult<QString> concludeDecode(const QUuid& identity, const core::CancelToken& token,
                                            OperationResult<QString> text);
    QCoro::Task<OperationResult<QString>> decodeTake(Samples samples, QUuid identity, Samples raw, core::CancelToken token);
    QCoro::Task<OperationResult<QString>> runInference(Samples samples, QUuid identity, SpeechPresence::Report report,
                                                       core::CancelToken token);
    QCoro::Task<SpeechPresence::Report> measurePresence(Samples samples, core::CancelToken token);

    MicrophoneServices microphones_;
    State state_ = State::idle;
    QUuid sessionID_ = QUuid::createUuid();
    core::TaskHandle<OperationResult<void>> preparation_;
    int preparationNumber_ = 0; // tells a creator whether `preparation_` is still its own
    bool prepared_ = false;
    int settingsEpoch_ = 0; // changes when the build or the loaded compute units change
    std::shared_ptr<MicrophoneSession> microphoneSession_;
    Samples lastCapturedSamples_;
    double lastBoostDecibels_ = 0;
    bool microphoneFellBackToDefault_ = false;
    core::TaskHandle<SpeechPresence::Report> presenceTask_;
    std::unique_ptr<MicrophoneMonitor> microphoneMonitor_;
    std::shared_ptr<PCMCollector> capture_;
    std::shared_ptr<RecognitionOperation> operation_;
    std::optional<OperationFailure> lastError_;
    core::TaskHandle<void> inferenceTask_;
    std::optional<QUuid> inferenceID_;
    std::function<void()> endInference_;
    bool cancelling_ = false;
    core::CancellationSource cancelSignal_; // raised by every cancel, for waits that must end with it
    std::shared_ptr<WhisperRecognitionBackend> backend_;
    RecognitionTimeout recognitionTimeout_;
    SpeechPresence::Classifier classifier_;
    WhisperModelVariant build_;
    std::optional<QString> fixedDisplayName_;
};

} // namespace parlo
