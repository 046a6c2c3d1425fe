/*
 * Gates a finished take and then decodes it. decodeTake checks that the session is still current,
 * drops short or silent takes, and measures speech presence on a boosted copy of the take. Only a
 * take in which speech was heard goes on to runInference. runInference starts the backend decode,
 * a watchdog and a cancel registration; each of these can resolve the same OneShot, and the first
 * one to do so sets the result. The engine fields operation_, inferenceTask_, inferenceID_,
 * endInference_ and presenceTask_ record the work in flight so that a later session can tell its
 * own work from older work.
 */
#include "audio/LiveInputGain.h"
#include "core/Formatting.h"
#include "core/MainThread.h"
#include "core/Sleep.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/whisper/WhisperDiagnostics.h"
#include "recognition/whisper/WhisperEngineError.h"
#include "recognition/whisper/WhisperSpeechEngine.h"
#include "recognition/whisper/WhisperTakeGate.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlo {

namespace {

// Writes the report summary. Each window is then written as its start (two decimals) and its
// speech score (three decimals), and nothing at all is written when diagnostics are off.
void writePresence(const SpeechPresence::Report& report)
{
    if (!WhisperDiagnostics::enabled())
        return;
    WhisperDiagnostics::write(u"PRESENCE "_s + report.summary());
    if (report.windows.empty())
        return;
    QStringList items;
    for (const SpeechPresence::Window& window : report.windows)
        items.append(core::Formatting::decimal(window.start, 2) + u'=' + core::Formatting::decimal(window.speech, 3));
    WhisperDiagnostics::write(u"PRESENCE windows "_s + items.join(u' '));
}

} // namespace

QCoro::Task<SpeechPresence::Report> WhisperSpeechEngine::measurePresence(Samples samples, core::CancelToken token)
{
    // The samples and a copy of classifier_ are moved into the lambda, so the spawned measurement
    // reads no engine state while it runs.
    auto measuring = [samples = std::move(samples), classifier = classifier_](core::CancelToken cancel)
        -> QCoro::Task<SpeechPresence::Report> {
        co_return co_await SpeechPresence::measure(samples, classifier, std::nullopt, cancel);
    };
    const auto task = core::spawn(std::move(measuring));
    presenceTask_ = task;
    // If the session token is cancelled, the measurement task is cancelled too; presenceTask_
    // records which measurement is in flight.
    auto registration = token.onCancel([task] { task.cancel(); });
    auto report = co_await task;
    // The registration is dropped before the handle is inspected, so a later cancel of the token
    // no longer reaches a finished task.
    registration.reset();
    if (presenceTask_ && presenceTask_.isFinished()) // one measurement at a time: this one
        presenceTask_ = {};
    co_return report;
}

QCoro::Task<OperationResult<QString>> WhisperSpeechEngine::decodeTake(Samples samples, QUuid identity, Samples raw,
                                                                      core::CancelToken token)
{
    // A take that arrives for a session already cancelled or replaced ends as cancelled before any
    // work starts.
    if (!stillCurrent(identity, token))
        co_return cancelled();
    // A take that is too short or digitally silent is a success with empty text, not a failure;
    // for example, a take of 1000 samples gives an empty QString.
    if (!WhisperTakeGate::hasSignal(samples))
        co_return QString();
    sendStatus(RecognitionTexts::recognisingWith(displayName()));

    // The gate always hears a boosted take, also when the decode does not.
    Samples analysed = boostsQuietInput() ? samples : LiveInputGain::applyGain(raw, LiveInputGain::boostGain(raw, 16000));
    // With boostsQuietInput() the samples are already boosted and are reused here. Otherwise raw
    // is boosted at 16 kHz for the measurement alone, and the decode still gets the unboosted
    // samples.
    const SpeechPresence::Report report = co_await measurePresence(std::move(analysed), token);
    // The measurement suspends, so the session may have been cancelled or replaced by the time it
    // returns.
    if (!stillCurrent(identity, token))
        co_return cancelled();
    writePresence(report);
    // No speech heard also yields empty text; the backend is never called.
    if (!WhisperTakeGate::heardSpeech(report))
        co_return QString();
    co_return co_await runInference(std::move(samples), identity, report, token);
}

// The decode on the backend, raced against its time limit and the session's cancel.
QCoro::Task<OperationResult<QString>> WhisperSpeechEngine::runInference(Samples samples, QUuid identity,
                                                                        SpeechPresence::Report report,
                                                                        core::CancelToken token)
{
    // Take length in seconds is samples / 16000. For 320000 samples (20 s), the default gives
    // min(max(60, 60), 600) = 60 s.
    const double timeout = recognitionTimeout_(double(samples.size()) / 16000);
    // The RecognitionOperation carries the deadline now + timeout and is the handle that stops the
    // backend's work.
    auto control = std::make_shared<RecognitionOperation>(core::Clock::now() + core::seconds(timeout));
    operation_ = control;
    core::OneShot<OperationResult<QString>> outcome; // the first producer decides

    std::weak_ptr<WhisperSpeechEngine> weak = weak_from_this();
    // Partial text is passed to the main thread before it touches the engine, and it is dropped
    // once the engine is gone.
    auto sink = [weak](const QString& text) {
        core::postToMain([weak, text] {
            if (auto engine = weak.lock())
                engine->sendPartial(text);
        });
    };
    // inferenceID_ tags the running decode with its session. The finishing task below clears
    // inferenceTask_ only while the tag is still its own, so it never wipes a newer decode's
    // handle.
    inferenceID_ = identity;
    auto inference = [weak, backend = backend_, sink, report, samples = std::move(samples), control, outcome,
                      identity]() mutable -> QCoro::Task<void> {
        backend->setPartialSink(sink);
        backend->setSpeechPresence(report);
        auto text = co_await backend->transcribe(std::move(samples), control);
        if (auto engine = weak.lock(); engine && engine->inferenceID_ == identity) {
            engine->inferenceTask_ = {};
            engine->inferenceID_.reset();
        }
        // If the watchdog or a cancel resolved the outcome first, this late text no longer changes
        // the result.
        outcome.resume(std::move(text));
    };
    const auto inferenceTask = core::spawn(std::move(inference));
    inferenceTask_ = inferenceTask;
    // Does the same three steps as the token registration below (stop the operation, cancel the
    // task, resolve as cancelled), stored so the decode can be ended without this token.
    endInference_ = [control, inferenceTask, outcome] {
        control->cancel();
        inferenceTask.cancel();
        outcome.resume(cancelled());
    };
    const QString timedOut = displayName()
        + u"の認識がタイムアウトしました。しばらく待つか、別のモデルに切り替えてください。続く場合はParloを再起動してください。"_s;
    auto watching = [control, outcome, timeout, timedOut](core::CancelToken sleeping) -> QCoro::Task<void> {
        if (!co_await core::sleepFor(core::seconds(timeout), sleeping))
            co_return;
        control->cancel();
        outcome.resume(failure(WhisperEngineError{timedOut}));
    };
    const auto watchdog = core::spawn(std::move(watching));
    auto registration = token.onCancel([control, inferenceTask, outcome] {
        control->cancel();
        inferenceTask.cancel();
        outcome.resume(cancelled());
    });

    // Resumes once, on whichever of the decode, the watchdog or the cancel resolves first.
    OperationResult<QString> result = co_await outcome;
    registration.reset();
    // A session cancelled or replaced meanwhile ends as cancelled, whatever the decode gave.
    if (!stillCurrent(identity, token))
        result = cancelled();
    if (result) {
        // Even a successful text is replaced by the operation's error when its checkpoint fails.
        if (auto checked = control->checkpoint(); !checked)
            result = core::unexpected(checked.error());
    }
    // All three producers are stopped whichever of them won; cancelling ones already finished is
    // part of the normal path.
    watchdog.cancel();
    control->cancel();
    inferenceTask.cancel();
    // Only the session that still owns endInference_ clears it, so a newer session's closure
    // survives.
    if (sessionID_ == identity)
        endInference_ = {};
    // A model the backend dropped after a failed decode is loaded again by the next start.
    if (!result && !backend_->hasModel())
        prepared_ = false;
    co_return result;
}

} // namespace parlo
