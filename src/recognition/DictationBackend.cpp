/*
 * Supplies the default bodies for the optional members of the recogniser interface, plus the
 * protected senders a recogniser uses to report to the callbacks the engine installed. The
 * optional members do nothing or return empty results, except transcribeSamples, which fails with
 * a Japanese status text. stopCapture reports that it has nothing to hand over.
 */
#include "recognition/DictationBackend.h"

#include "recognition/DictationError.h"

namespace parlo {

DictationBackend::~DictationBackend() = default;

QCoro::Task<void> DictationBackend::setUsesGPU(bool)
{
    co_return;
}

QCoro::Task<void> DictationBackend::setWhisperBuild(WhisperModelVariant)
{
    co_return;
}

QList<QStringList> DictationBackend::lastCandidateSegments() const
{
    return {};
}

QStringList DictationBackend::lastLowConfidenceSpans() const
{
    return {};
}

bool DictationBackend::lastResultWasPartial() const
{
    return false;
}

QCoro::Task<OperationResult<QString>> DictationBackend::transcribeSamples(Samples, core::CancelToken)
{
    // Delivered as an ordinary failure result, so a caller handles it like any other recogniser
    // error.
    co_return failure(DictationError {QStringLiteral("この認識モデルは録音済みの音声からの認識に対応していません。")});
}

QCoro::Task<std::optional<DictationBackend::Samples>> DictationBackend::stopCapture()
{
    co_return std::nullopt;
}

// Each callback is copied before the call, so a handler that replaces itself is safe.
void DictationBackend::sendUpdate(const QString& text) const
{
    // An unset handler is skipped, so a recogniser may report before the engine has installed its
    // callbacks.
    if (auto handler = onUpdate_)
        handler(text);
}

void DictationBackend::sendPartial(const QString& text) const
{
    if (auto handler = onPartial_)
        handler(text);
}

void DictationBackend::sendStatus(const QString& text) const
{
    if (auto handler = onStatus_)
        handler(text);
}

void DictationBackend::sendFailure(const QString& message) const
{
    if (auto handler = onFailure_)
        handler(message);
}

void DictationBackend::sendReading(const MicrophoneReading& reading) const
{
    if (auto handler = onMicrophone_)
        handler(reading);
}

} // namespace parlo
