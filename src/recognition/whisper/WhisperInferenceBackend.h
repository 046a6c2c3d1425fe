#pragma once

#include "audio/OperationFailure.h"
#include "audio/RecognitionOperation.h"
#include "core/Cancellation.h"
#include "platform/system/DownloadSession.h"
#include "platform/whisper/WhisperInference.h"
#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/SpeechPresence.h"
#include "recognition/whisper/WhisperArtifact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace parlo {

// What the Whisper engine needs of the owner of the loaded model.
//
// Contract: main thread only; the backend runs its blocking work on threads of its
// own and finishes every operation on the main thread. One preparation or decode runs
// at a time; settings changed meanwhile are stored and take effect with the next
// preparation.
class WhisperRecognitionBackend {
public:
    using TextHandler = std::function<void(const QString&)>;

    virtual ~WhisperRecognitionBackend() = default;

    // Each answers whether it unloaded the model.
    virtual bool setUsesGPU(bool usesGPU) = 0;
    virtual bool setVariant(WhisperModelVariant variant) = 0;
    // Makes the selected build ready: files ensured, model loaded. `status` may be
    // called on any thread.
    virtual QCoro::Task<OperationResult<void>> prepare(TextHandler status, core::CancelToken token) = 0;
    // Decodes one take of 16 kHz mono samples into its final text.
    virtual QCoro::Task<OperationResult<QString>> transcribe(std::vector<float> samples,
                                                             std::shared_ptr<RecognitionOperation> control) = 0;
    // Whether a model is loaded; a decode that failed on the GPU drops it.
    virtual bool hasModel() const = 0;
    // Where the partial text of the next decode goes; called on any thread.
    virtual void setPartialSink(TextHandler sink) = 0;
    // The presence report of the take about to be decoded; used by one decode.
    virtual void setSpeechPresence(std::optional<SpeechPresence::Report> report) = 0;
};

// The owner of the loaded Whisper model: ensures a build's files (download and
// verification), loads them into the on-device engine with the chosen compute units,
// and decodes takes with the guards and filters against invented text.
class WhisperInferenceBackend final : public WhisperRecognitionBackend,
                                      public std::enable_shared_from_this<WhisperInferenceBackend> {
public:
    // Where a build's files come from and go; the defaults are the real builds.
    struct Sources {
        std::function<QString(WhisperModelVariant)> folder;
        std::function<std::vector<WhisperModelStore::Artifact>(WhisperModelVariant)> artifacts;
        std::function<QString(WhisperModelVariant)> revision;
        platform::DownloadPolicy policy = platform::DownloadPolicy::httpsOnly();

        static Sources standard();
    };

    WhisperInferenceBackend(WhisperModelVariant variant, std::shared_ptr<platform::WhisperInference> engine,
                            Sources sources = Sources::standard());

    bool setUsesGPU(bool usesGPU) override;
    bool setVariant(WhisperModelVariant variant) override;
    QCoro::Task<OperationResult<void>> prepare(TextHandler status, core::CancelToken token) override;
    QCoro::Task<OperationResult<QString>> transcribe(std::vector<float> samples,
                                                     std::shared_ptr<RecognitionOperation> control) override;
    bool hasModel() const override { return model_ != nullptr; }
    void setPartialSink(TextHandler sink) override { partialSink_ = std::move(sink); }
    void setSpeechPresence(std::optional<SpeechPresence::Report> report) override
    {
        speechPresence_ = std::move(report);
    }

    bool isBusy() const { return busy_; }
    bool usesGPU() const { return usesGPU_; }
    WhisperModelVariant variant() const { return variant_; }
    std::optional<WhisperModelVariant> loadedVariant() const { return loadedVariant_; }
    // Where the loaded model computes; the processor when none is loaded.
    platform::WhisperPlacement placement() const { return model_ ? model_->placement() : platform::WhisperPlacement{}; }

    static platform::WhisperDecodingOptions firstPassOptions();
    static platform::WhisperDecodingOptions secondPassOptions();
    platform::WhisperEngineConfiguration configuration(WhisperModelVariant build) const;

private:
    using Segments = std::vector<platform::WhisperSegment>;

    QCoro::Task<OperationResult<void>> ensureFiles(WhisperModelVariant build, bool trustsRecord, TextHandler status,
                                                   core::CancelToken token);
    void unload();
    QCoro::Task<OperationResult<QString>> assemble(Segments first, QString joinedText,
                                                   const std::vector<float>& samples,
                                                   const std::optional<SpeechPresence::Report>& presence,
                                                   std::shared_ptr<platform::WhisperModelInstance> instance,
                                                   std::shared_ptr<RecognitionOperation> control);
    static QCoro::Task<OperationResult<std::optional<Segments>>> redecodeWindow(
        std::vector<float> window, std::shared_ptr<platform::WhisperModelInstance> instance,
        std::shared_ptr<RecognitionOperation> control);

    std::shared_ptr<platform::WhisperInference> engine_;
    Sources sources_;
    std::shared_ptr<platform::WhisperModelInstance> model_;
    bool busy_ = false;
    bool usesGPU_ = false;
    WhisperModelVariant variant_;
    std::optional<WhisperModelVariant> loadedVariant_;
    TextHandler partialSink_;
    std::optional<SpeechPresence::Report> speechPresence_;
};

} // namespace parlo
