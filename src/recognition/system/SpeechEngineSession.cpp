/*
 * Starts a take. start clears the per-take state, stamps a new session ID and runs startSession;
 * if that fails while the session is still current, it tears the session down. startSession goes
 * through the shared preparation, then the microphone permission, then opening the microphone. It
 * then creates and prepares the analyser (with vocabulary hints for dictation, retrying without
 * them), builds the conversion pipeline and the optional sample collector, and starts the analyser
 * on its input stream. Last it starts the microphone with a handler that feeds the meter, the
 * collector, the gain and the pipeline. After the awaits it checks the lifetime watch and
 * sessionCheck before going on.
 */
#include "recognition/system/SpeechEngine.h"

#include "audio/QuietInputSettings.h"
#include "core/MainThread.h"
#include "core/Timeout.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/system/Logging.h"

namespace parlo {

using platform::AudioFormat;
using platform::SpeechModuleKind;

OperationResult<void> SpeechEngine::sessionCheck(const QUuid& session, const core::CancelToken& token) const
{
    // Cancellation and supersession are checked before any recorded error, so a replaced session
    // reports cancellation rather than the error.
    if (token.isCancelled() || sessionID_ != session)
        return cancelled();
    if (sessionError_)
        return core::unexpected(*sessionError_);
    return {};
}

QCoro::Task<OperationResult<void>> SpeechEngine::start(core::CancelToken token)
{
    if (state_ != State::idle)
        co_return failure(SpeechEngineError::message(RecognitionTexts::alreadyRunning()));
    state_ = State::starting;
    const QUuid session = QUuid::createUuid();
    sessionID_ = session;
    transcript_ = {};
    lastCandidateSegments_.clear();
    lastLowConfidenceSpans_.clear();
    lastCapturedSamples_.clear();
    sessionError_.reset();
    // An empty update clears any text shown from the previous take.
    sendUpdate(QString());

    const core::LifetimeWatch alive = guard_.watch();
    OperationResult<void> started = co_await startSession(session, token);
    // A failed start tears its session down, unless a newer start or a cancel owns the
    // engine by now.
    if (!started && !started.error().isCancellation())
        qCWarning(systemSpeechLog) << "the speech session did not start:" << started.error().message();
    // If a newer start or a cancel has taken over, or the engine is gone, the failed start leaves
    // the engine alone.
    if (!started && alive && sessionID_ == session)
        co_await resetSession(QUuid::createUuid());
    co_return started;
}

// Access still to be given is asked for; the microphone then opens or says why not.
QCoro::Task<void> SpeechEngine::askForMicrophone()
{
    const MicrophonePermission& permission = dependencies_.microphone.permission;
    // Only an undecided permission is requested. A denied status goes on, and opening the
    // microphone reports the failure.
    if (permission.status() == MicrophonePermission::Status::notDetermined)
        co_await permission.request();
}

QCoro::Task<OperationResult<void>> SpeechEngine::startSession(QUuid session, core::CancelToken token)
{
    const core::LifetimeWatch alive = guard_.watch();
    const auto prepared = co_await prepareShared();
    if (!alive)
        co_return cancelled();
    if (!prepared)
        co_return core::unexpected(prepared.error());
    if (auto check = sessionCheck(session, token); !check)
        co_return check;

    co_await askForMicrophone();
    if (!alive)
        co_return cancelled();
    if (auto check = sessionCheck(session, token); !check)
        co_return check;

    auto opened = co_await MicrophoneSession::openWithTimeout(dependencies_.microphone.capture, inputDeviceID(), 4);
    // At this point no microphone is stored yet, so returning leaves nothing open.
    if (!opened)
        co_return core::unexpected(opened.error());
    // A start superseded while the microphone opened must neither store its microphone
    // over the newer session's nor leave it open.
    if (!alive || token.isCancelled() || sessionID_ != session) {
        opened->session->stop();
        co_return cancelled();
    }
    microphoneSession_ = opened->session;
    microphoneFellBackToDefault_ = opened->fellBackToDefault;
    // A LiveInputGain exists only when quiet input is boosted. stopRecording reads its gain for
    // lastBoostDecibels_.
    liveGain_ = boostsQuietInput() ? std::make_shared<LiveInputGain>(initialBoostGain()) : nullptr;
    const AudioFormat microphoneFormat = microphoneSession_->format();

    // makeAnalyzer sets analyzer_ and starts the results task before preparing. A failure after
    // that point is cleaned up by the reset in start.
    auto analyzer = co_await makeAnalyzer(microphoneFormat, session, true, token);
    if (!alive)
        co_return cancelled();
    if (!analyzer)
        co_return core::unexpected(analyzer.error());
    if (auto check = sessionCheck(session, token); !check)
        co_return check;

    auto input = std::make_shared<platform::AnalyzerInputStream>(256);
    // The pipeline, and the collector when one is used, must exist before startAsync, because
    // bufferHandler captures pipeline_ and capture_ when it is created.
    if (auto built = buildPipeline(microphoneFormat, analyzer->format, input, session, alive); !built)
        co_return built;

    auto analyzerStarted = co_await analyzer->analyzer->start(input);
    if (!alive)
        co_return cancelled();
    if (!analyzerStarted)
        co_return failure(analyzerStarted.error());
    if (auto check = sessionCheck(session, token); !check)
        co_return check;

    // makeMonitor stores microphoneMonitor_ but does not start it; it starts only after the state
    // is recording.
    const std::shared_ptr<MicrophoneMeter> meter = makeMonitor(session, alive);
    // A local copy keeps the session object alive while startAsync is awaited, even if a reset
    // clears microphoneSession_.
    auto microphone = microphoneSession_;
    auto running = co_await microphone->startAsync(4, bufferHandler(meter));
    if (!alive)
        co_return cancelled();
    if (!running)
        co_return running;
    if (auto check = sessionCheck(session, token); !check)
        co_return check;

    state_ = State::recording;
    microphoneMonitor_->start();
    sendStatus(QStringLiteral("聞き取り中… ショートカットをもう一度押すと入力します"));
    co_return OperationResult<void> {};
}

// The conversion from the microphone to the analyser (its failures reported to the
// session), and the collector of the take's samples when they are kept.
OperationResult<void> SpeechEngine::buildPipeline(const AudioFormat& microphoneFormat, const AudioFormat& analyzerFormat,
                                                  std::shared_ptr<platform::AnalyzerInputStream> input, QUuid session,
                                                  core::LifetimeWatch alive)
{
    // Pipeline errors can arise off the main thread, so they are posted to it. The lifetime watch
    // is checked there before handleSessionError runs.
    auto onError = [this, alive, session](OperationFailure error) {
        core::postToMain([this, alive, session, error = std::move(error)] {
            if (alive)
                handleSessionError(error, session);
        });
    };
    auto pipeline = MicrophonePipeline::make(microphoneFormat, analyzerFormat, std::move(input), std::move(onError));
    if (!pipeline)
        return failure(pipeline.error());
    pipeline_ = std::move(*pipeline);
    // The collector is made only when samples are kept. capture_ then stays null, and
    // bufferHandler skips it.
    if (keepsCapturedSamples()) {
        auto collector = PCMCollector::make(microphoneFormat);
        if (!collector)
            return failure(collector.error());
        capture_ = std::move(*collector);
    }
    return {};
}

// The level meter of the session and the monitor that reports it (not started yet).
std::shared_ptr<MicrophoneMeter> SpeechEngine::makeMonitor(QUuid session, core::LifetimeWatch alive)
{
    const auto& settings = dependencies_.microphone.settings;
    // Without settings, the speech window is set at -60 dB.
    const double windowDecibels = settings ? quietInputWindowDecibels(*settings) : -60.0;
    auto meter = std::make_shared<MicrophoneMeter>(systemUptime(), MicrophoneMeter::speechWindowAmplitude(windowDecibels));
    microphoneMonitor_ = std::make_unique<MicrophoneMonitor>(
        session, meter, microphoneSession_, dependencies_.microphone.reader,
        [this, alive, session](const MicrophoneReading& reading) {
            // Only the monitor of the current session reports.
            if (alive && microphoneMonitor_ && microphoneMonitor_->id() == session)
                sendReading(reading);
        });
    return meter;
}

// Runs on the capture thread: the meter and the collector see the buffer as recorded,
// only the analyser's copy carries the live gain.
MicrophoneSession::BufferHandler SpeechEngine::bufferHandler(std::shared_ptr<MicrophoneMeter> meter) const
{
    // Copies of the shared pointers are captured when the handler is made, so later resets of the
    // members on the main thread do not reach the capture thread. The gain is applied in place
    // after the meter and the collector have seen the buffer.
    return [meter, collector = capture_, gain = liveGain_, pipeline = pipeline_](platform::AudioBuffer& buffer) {
        meter->ingest(buffer, systemUptime());
        if (collector)
            (void)collector->append(buffer); // the collector keeps its own failure
        if (gain)
            gain->apply(buffer);
        pipeline->submit(buffer);
    };
}

QCoro::Task<OperationResult<SpeechEngine::Analyzer>> SpeechEngine::makeAnalyzer(AudioFormat microphone, QUuid session,
                                                                               bool withHints, core::CancelToken token)
{
    // Requires a finished preparation; startSession runs prepareShared first.
    if (!selected_)
        co_return failure(SpeechEngineError::message(QStringLiteral("日本語モデルが準備されていません。")));
    const Selection selection = *selected_;
    const auto framework = dependencies_.framework;
    const core::LifetimeWatch alive = guard_.watch();

    const auto module = makeModule(selection);
    const auto format = co_await framework->bestAvailableAudioFormat(module, microphone);
    if (!alive)
        co_return cancelled();
    if (!format)
        co_return failure(SpeechEngineError::message(QStringLiteral("音声認識に対応する録音形式を利用できません。")));
    if (auto check = sessionCheck(session, token); !check)
        co_return core::unexpected(check.error());

    const auto analyzer = framework->makeAnalyzer(module);
    const QStringList hints = vocabularyHints(vocabulary());
    // Hints are set only for a dictation module, on the first attempt, and only when the
    // vocabulary yields at least one hint.
    if (withHints && selection.kind == SpeechModuleKind::dictation && !hints.isEmpty()) {
        const auto context = co_await analyzer->setContext(hints);
        if (!alive)
            co_return cancelled();
        if (!context) {
            // Without hints rather than not at all; the context's error is dropped.
            if (auto check = sessionCheck(session, token); !check)
                co_return core::unexpected(check.error());
            // The analyser whose context failed is cancelled, with a 2-second limit, before a
            // fresh one is made without hints.
            auto discard = [analyzer](core::CancelToken) { return analyzer->cancelAndFinishNow(); };
            co_await core::withTimeout(core::seconds(2), discard);
            if (!alive)
                co_return cancelled();
            if (auto check = sessionCheck(session, token); !check)
                co_return core::unexpected(check.error());
            sendStatus(QStringLiteral("単語ヒントを適用できなかったため、通常の音声認識を使用します"));
            co_return co_await makeAnalyzer(microphone, session, false, token);
        }
    }

    // analyzer_ is stored and the results task starts before prepareToAnalyze, so waitForResults
    // and resetSession can reach this analyser from here on.
    analyzer_ = analyzer;
    startResults(module, session);
    sendStatus((selection.kind == SpeechModuleKind::dictation ? QStringLiteral("DictationTranscriber")
                                                              : QStringLiteral("SpeechTranscriber"))
               + QStringLiteral(" を起動しています…"));
    const auto prepared = co_await analyzer->prepareToAnalyze(*format);
    if (!alive)
        co_return cancelled();
    if (!prepared)
        co_return failure(prepared.error());
    if (auto check = sessionCheck(session, token); !check)
        co_return core::unexpected(check.error());
    co_return Analyzer {analyzer, *format};
}

void SpeechEngine::startResults(std::shared_ptr<platform::SpeechModule> module, QUuid session)
{
    const core::LifetimeWatch alive = guard_.watch();
    auto results = module->results();
    // The task ends on cancellation, on a stream error (passed to handleSessionError), or on a
    // null result that marks the end of the stream. Results for a stale or idle session are
    // skipped, but reading goes on so the stream is drained to its end.
    resultsTask_ = core::spawn([this, alive, results, session](core::CancelToken token) -> QCoro::Task<void> {
        while (true) {
            auto next = co_await results->next(token);
            if (token.isCancelled())
                co_return;
            if (!next) {
                if (alive)
                    handleSessionError(next.error(), session);
                co_return;
            }
            if (!*next)
                co_return;
            if (!alive || sessionID_ != session || state_ == State::idle)
                continue;
            const platform::SpeechResult& result = **next;
            // Each result is merged with its final flag, and the whole merged text is sent, not
            // only the new part.
            transcript_.merge(result.text, result.alternatives, result.range, result.isFinal);
            sendUpdate(transcript_.text());
        }
    });
}

} // namespace parlo
