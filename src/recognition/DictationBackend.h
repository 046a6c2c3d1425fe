#pragma once

#include "audio/MicrophoneReading.h"
#include "audio/OperationFailure.h"
#include "core/Cancellation.h"
#include "recognition/WhisperModelVariant.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace parlo {

// The interface through which the dictation engine drives both recognisers (the system
// speech analyser and Whisper) without knowing either.
//
// Contract:
// - Main thread only. Every callback runs on the main thread. Asynchronous members may
//   suspend; while one is suspended the engine may call `cancel`, and the suspended
//   member then ends with a cancellation or a result the engine discards.
// - States: idle, preparing, recording, captured (after `stopCapture`), finishing,
//   decoding samples. `start` succeeds only from idle; `finish` is the only way from
//   recording or captured back to idle with a result; `cancel` returns to idle from
//   any state and is harmless when idle.
// - A recogniser may call its callbacks whenever its work produces something, also
//   during `start` and `prepare`; the engine decides which calls it passes on.
// - The getters named `last…` describe the last finished take until the next `start`.
// - Failures carry the recogniser's own error type with a Japanese text fit for the
//   status line (OperationFailure); a cancellation means the work was abandoned.
// - Recognisers are shared objects (std::shared_ptr): the engine's cache and whoever
//   holds one during an operation.
class DictationBackend {
public:
    using TextHandler = std::function<void(const QString&)>;
    using ReadingHandler = std::function<void(const MicrophoneReading&)>;
    using Samples = std::vector<float>; // 16 kHz mono

    virtual ~DictationBackend();

    // --- Callbacks, set by the engine before each take -------------------------------
    // The whole text recognised so far in the current take; each call replaces the last.
    void setOnUpdate(TextHandler handler) { onUpdate_ = std::move(handler); }
    // Provisional text of a take being finished, for display only.
    void setOnPartial(TextHandler handler) { onPartial_ = std::move(handler); }
    // A Japanese status line (preparation, download progress, hints, fallbacks).
    void setOnStatus(TextHandler handler) { onStatus_ = std::move(handler); }
    // The take failed by itself (not as the error of a call); the take has ended.
    void setOnFailure(TextHandler handler) { onFailure_ = std::move(handler); }
    // Each level reading while recording, and once more, final, when the microphone stops.
    void setOnMicrophone(ReadingHandler handler) { onMicrophone_ = std::move(handler); }

    // --- Settings, set by the engine; read by the next prepare, start or comparison ---
    // The user's vocabulary terms, as recognition hints.
    void setVocabulary(QStringList terms) { vocabulary_ = std::move(terms); }
    const QStringList& vocabulary() const { return vocabulary_; }
    // The device to record from; nothing for the system default input.
    void setInputDeviceID(std::optional<quint32> id) { inputDeviceID_ = id; }
    std::optional<quint32> inputDeviceID() const { return inputDeviceID_; }
    // Whether the next take keeps its audio as 16 kHz mono samples (two-recogniser mode).
    void setKeepsCapturedSamples(bool keeps) { keepsCapturedSamples_ = keeps; }
    bool keepsCapturedSamples() const { return keepsCapturedSamples_; }
    // Whether quiet input is raised (live, or on the recorded take).
    void setBoostsQuietInput(bool boosts) { boostsQuietInput_ = boosts; }
    bool boostsQuietInput() const { return boostsQuietInput_; }
    // The linear gain the live boost of the next take starts from (1 = none).
    void setInitialBoostGain(double gain) { initialBoostGain_ = gain; }
    double initialBoostGain() const { return initialBoostGain_; }

    // Whether the model may run on the GPU; takes effect for later preparations. A
    // recogniser that must reload for it reports `isPrepared` false afterwards.
    // Default: no effect.
    virtual QCoro::Task<void> setUsesGPU(bool usesGPU);
    // Which Whisper build to use. Default: no effect.
    virtual QCoro::Task<void> setWhisperBuild(WhisperModelVariant build);

    // --- Results of the last take ------------------------------------------------------
    // Kept samples of the last take; empty when nothing was kept or after clearing.
    virtual const Samples& lastCapturedSamples() const = 0;
    virtual void clearCapturedSamples() = 0;
    // Per segment of the last text: the chosen reading, then its alternatives. Default: none.
    virtual QList<QStringList> lastCandidateSegments() const;
    // Stretches of the last text recognised with low confidence. Default: none.
    virtual QStringList lastLowConfidenceSpans() const;
    // The last finish returned the text so far because finalising ran out of time.
    // Default: false.
    virtual bool lastResultWasPartial() const;
    // The gain applied to the last take, in dB (0 for none).
    virtual double lastBoostDecibels() const = 0;
    // The chosen device failed to open for the current take; the default input records.
    virtual bool microphoneFellBackToDefault() const = 0;
    // True when the recogniser can start without downloading or loading anything.
    virtual bool isPrepared() const = 0;

    // --- Operations ---------------------------------------------------------------------
    // Recognises 16 kHz mono samples independently of any take. Default: fails with
    // "この認識モデルは録音済みの音声からの認識に対応していません。".
    virtual QCoro::Task<OperationResult<QString>> transcribeSamples(Samples samples, core::CancelToken token);
    // Makes the model ready; returns at once when prepared; a second call waits for the
    // running preparation.
    virtual QCoro::Task<OperationResult<void>> prepare(core::CancelToken token) = 0;
    // Opens the microphone and begins a take, preparing first when needed. When it
    // returns successfully the recogniser records.
    virtual QCoro::Task<OperationResult<void>> start(core::CancelToken token) = 0;
    // Stops recording if needed, finishes recognising and returns the final text.
    virtual QCoro::Task<OperationResult<QString>> finish(core::CancelToken token) = 0;
    // Stops the microphone of a recording take, leaving it to a later `finish`, and
    // returns its samples at once; nothing when not recording, not keeping samples, or
    // unable to hand over. Default: nothing.
    virtual QCoro::Task<std::optional<Samples>> stopCapture();
    // Abandons whatever runs; afterwards the recogniser is idle.
    virtual QCoro::Task<void> cancel() = 0;

protected:
    void sendUpdate(const QString& text) const;
    void sendPartial(const QString& text) const;
    void sendStatus(const QString& text) const;
    void sendFailure(const QString& message) const;
    void sendReading(const MicrophoneReading& reading) const;
    bool hasStatusReceiver() const { return static_cast<bool>(onStatus_); }

private:
    TextHandler onUpdate_;
    TextHandler onPartial_;
    TextHandler onStatus_;
    TextHandler onFailure_;
    ReadingHandler onMicrophone_;
    QStringList vocabulary_;
    std::optional<quint32> inputDeviceID_;
    bool keepsCapturedSamples_ = false;
    bool boostsQuietInput_ = true;
    double initialBoostGain_ = 1.0;
};

} // namespace parlo
