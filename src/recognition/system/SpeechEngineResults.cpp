/*
 * Ends a take. finish routes by state, then finishTake waits a bounded time for the analyser to
 * finalize and returns the transcript text. On failure it resets the session and may still return
 * partial text after a timeout. stopCapture stops recording early so the kept samples can be
 * handed out before finish. cancel and resetSession tear a session down. handleSessionError
 * records a session's first failure from the pipeline or the result stream, and resets a recording
 * session from a spawned task before reporting the failure.
 */
#include "recognition/system/SpeechEngine.h"

#include "core/Timeout.h"
#include "recognition/system/Logging.h"

#include <cmath>

namespace parlo {

QCoro::Task<OperationResult<QString>> SpeechEngine::finish(core::CancelToken token)
{
    // The session is captured before any await, so finishTake checks the take that was running
    // when finish was called.
    const QUuid session = sessionID_;
    const core::LifetimeWatch alive = guard_.watch();
    switch (state_) {
    case State::captured:
        // stopCapture already stopped the microphone and drained the pipeline; only finalization
        // is left.
        state_ = State::finishing;
        break;
    case State::recording:
        co_await stopRecording();
        if (!alive)
            co_return cancelled();
        break;
    case State::idle:
        // A failure recorded by handleSessionError survives its reset to idle, so the next finish
        // reports it instead of the generic text.
        if (sessionError_)
            co_return core::unexpected(*sessionError_);
        // No take runs: the last take's text is not this request's result.
        co_return failure(SpeechEngineError::message(QStringLiteral("音声認識が開始されていません。")));
    case State::starting:
    case State::finishing:
        if (sessionError_)
            co_return core::unexpected(*sessionError_);
        co_return failure(SpeechEngineError::message(QStringLiteral("音声認識の準備または終了処理を待ってください。")));
    }
    co_return co_await finishTake(session, token);
}

QCoro::Task<OperationResult<QString>> SpeechEngine::finishTake(QUuid session, core::CancelToken token)
{
    const core::LifetimeWatch alive = guard_.watch();
    OperationResult<void> waited = sessionCheck(session, token);
    if (waited)
        waited = co_await waitForResults(session, keepsCapturedSamples() ? 8 : 20);
    if (!alive)
        co_return cancelled();
    if (waited) {
        const QString text = transcript_.text();
        keepResultsOf(transcript_);
        // The microphone and pipeline were already released by stopRecording, so dropping the
        // analyser and the results handle ends the take.
        analyzer_.reset();
        resultsTask_ = {};
        state_ = State::idle;
        co_return text;
    }

    // Copies are taken before resetSession, because it clears lastCapturedSamples_, which the
    // timeout path puts back.
    const OperationFailure error = waited.error();
    const SpeechTranscript soFar = transcript_;
    const Samples samples = lastCapturedSamples_;
    // A session that is no longer current belongs to a newer start or cancel and is left alone.
    if (sessionID_ == session) {
        co_await resetSession(QUuid::createUuid());
        if (!alive)
            co_return cancelled();
    }
    const auto* engineError = error.as<SpeechEngineError>();
    const QString text = soFar.text();
    // Only a timeout that already produced text is turned into a partial result. Any other error,
    // or a timeout with empty text, fails.
    if (engineError && engineError->kind == SpeechEngineError::Kind::timeout && !text.isEmpty()) {
        lastCapturedSamples_ = samples;
        keepResultsOf(soFar);
        lastResultWasPartial_ = true;
        sendStatus(QStringLiteral("文章の確定が間に合わなかったため、途中までの認識で続けます"));
        co_return text;
    }
    co_return core::unexpected(error);
}

void SpeechEngine::keepResultsOf(const SpeechTranscript& transcript)
{
    lastCandidateSegments_ = transcript.candidateSegments();
    // The spans are computed with a confidence threshold of 0.6.
    lastLowConfidenceSpans_ = transcript.lowConfidenceSpans(0.6);
}

QCoro::Task<void> SpeechEngine::stopRecording()
{
    state_ = State::finishing;
    lastResultWasPartial_ = false;
    sendStatus(QStringLiteral("文章を確定しています…"));
    const double gain = liveGain_ ? liveGain_->gain() : 1.0;
    // The gain is turned into decibels with a floor of 1e-6 to avoid log10(0). A gain of 2.0 gives
    // about 6.02 dB, and a gain of 0 gives -120 dB.
    lastBoostDecibels_ = 20 * std::log10(std::max(gain, 0.000001));
    liveGain_.reset();
    stopMicrophone();
    if (capture_) {
        auto samples = capture_->finish();
        lastCapturedSamples_ = samples ? std::move(*samples) : Samples {};
    } else {
        lastCapturedSamples_.clear();
    }
    capture_.reset();
    // pipeline_ is cleared before the await, so a reset during the drain does not finish the same
    // pipeline a second time.
    if (auto pipeline = std::exchange(pipeline_, nullptr))
        co_await pipeline->finish(); // every recorded buffer reaches the analyser, then its input ends
}

QCoro::Task<OperationResult<void>> SpeechEngine::waitForResults(QUuid session, double seconds)
{
    if (!analyzer_ || !resultsTask_)
        co_return failure(SpeechEngineError::message(QStringLiteral("音声認識が開始されていません。")));
    const core::LifetimeWatch alive = guard_.watch();
    // Copies of the analyser and the results handle are captured, so members cleared by a reset
    // during the wait do not affect this wait. It ends once finalization returns and the results
    // task has finished.
    auto finalize = [analyzer = analyzer_, results = resultsTask_](core::CancelToken) -> QCoro::Task<OperationResult<void>> {
        auto finalized = co_await analyzer->finalizeAndFinishThroughEndOfInput();
        if (!finalized)
            co_return failure(finalized.error());
        co_await results;
        co_return OperationResult<void> {};
    };
    auto raced = co_await core::withTimeout(core::seconds(seconds), finalize);
    if (!alive)
        co_return cancelled();
    // A timeout is checked before cancellation and before the finalize outcome, so a late finalize
    // counts as a timeout.
    if (raced.timedOut())
        co_return failure(SpeechEngineError::timeout());
    if (raced.cancelled())
        co_return cancelled();
    if (!*raced.value)
        co_return *raced.value;
    // Even after a successful finalize, a session replaced meanwhile reports cancellation, and a
    // failure recorded for the session is returned instead of success.
    if (sessionID_ != session)
        co_return cancelled();
    if (sessionError_)
        co_return core::unexpected(*sessionError_);
    co_return OperationResult<void> {};
}

QCoro::Task<std::optional<DictationBackend::Samples>> SpeechEngine::stopCapture()
{
    // Stops early only while recording and only when samples are kept; otherwise nothing is
    // returned and finish does the full stop.
    if (state_ != State::recording || !keepsCapturedSamples())
        co_return std::nullopt;
    const QUuid session = sessionID_;
    const core::LifetimeWatch alive = guard_.watch();
    co_await stopRecording();
    // A reset or error during the pipeline drain can move the state off finishing. Returning
    // nothing then keeps captured from being set on a dead session.
    if (!alive || sessionID_ != session || state_ != State::finishing)
        co_return std::nullopt;
    state_ = State::captured;
    co_return lastCapturedSamples_;
}

QCoro::Task<void> SpeechEngine::cancel()
{
    co_await resetSession(QUuid::createUuid());
}

QCoro::Task<void> SpeechEngine::resetSession(QUuid next)
{
    // The new session ID is set first, so an in-flight step that checks after its await sees
    // itself superseded.
    sessionID_ = next;
    preparationID_ = QUuid::createUuid();
    if (preparationTask_) {
        preparationTask_.cancel();
        preparationTask_ = {};
    }
    stopMicrophone();
    if (capture_) {
        capture_->discard();
        capture_.reset();
    }
    lastCapturedSamples_.clear();
    // Every member is cleared and the state is idle before the first await, so a start issued
    // during the drain begins from a clean engine.
    auto pipeline = std::exchange(pipeline_, nullptr);
    auto analyzer = std::exchange(analyzer_, nullptr);
    if (resultsTask_) {
        resultsTask_.cancel();
        resultsTask_ = {};
    }
    state_ = State::idle;
    if (pipeline)
        co_await pipeline->finish();
    if (analyzer) {
        auto stop = [analyzer](core::CancelToken) { return analyzer->cancelAndFinishNow(); };
        // Stopping the analyser is limited to 2 seconds.
        co_await core::withTimeout(core::seconds(2), stop); // its outcome does not matter
    }
}

void SpeechEngine::stopMicrophone()
{
    // The monitor is stopped before the microphone session it reads.
    if (microphoneMonitor_) {
        microphoneMonitor_->stop(); // still the current monitor: its final reading is passed on
        microphoneMonitor_.reset();
    }
    if (microphoneSession_) {
        microphoneSession_->stop();
        microphoneSession_.reset();
    }
}

void SpeechEngine::handleSessionError(OperationFailure error, QUuid session)
{
    // Stale sessions, idle engines, cancellations and second errors are ignored, so only the first
    // real failure of the live session is kept.
    if (sessionID_ != session || state_ == State::idle || error.isCancellation() || sessionError_)
        return;
    sessionError_ = error;
    qCWarning(systemSpeechLog) << "the speech session failed:" << error.message();
    stopMicrophone();
    if (state_ != State::recording)
        return; // a finish in progress, or the next one, reports it
    const core::LifetimeWatch alive = guard_.watch();
    core::spawn([this, alive, session, message = error.message()]() -> QCoro::Task<void> {
        if (!alive || sessionID_ != session)
            co_return;
        const QUuid next = QUuid::createUuid();
        co_await resetSession(next);
        // The failure is sent only if no newer session began while the reset ran.
        if (alive && sessionID_ == next && state_ == State::idle)
            sendFailure(message);
    });
}

} // namespace parlo
