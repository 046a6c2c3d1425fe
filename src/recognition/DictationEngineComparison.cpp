/*
 * Runs one take through several recognisers side by side for comparison mode. runComparison first
 * cancels and awaits any earlier comparison. It then creates and configures each recogniser that
 * is not yet cached. Finally it spawns one task per model, which either decodes or at once yields
 * a not-prepared outcome. The tasks are kept in comparisonTasks_ so that cancelComparisonTasks and
 * cancelComparisons can stop them. After each await, the alive watch is checked, so a destroyed
 * engine ends the coroutine with no tasks.
 */
#include "recognition/DictationEngine.h"

#include "core/Clock.h"

namespace parlo {
namespace {

const QString stoppedText = QStringLiteral("中止しました。");
const QString notPreparedText = QStringLiteral("モデルが準備されていません。設定の「モデルを準備」を押してください。");

// Decodes the samples with one recogniser; every ending becomes an outcome. The time
// counts from `started`, so it includes any wait before the decoding began.
QCoro::Task<ComparisonOutcome> decodeForComparison(SpeechRecognitionModel model,
                                                   std::shared_ptr<DictationBackend> backend,
                                                   DictationBackend::Samples samples,
                                                   core::Clock::TimePoint started, core::CancelToken token)
{
    OperationResult<QString> text = co_await backend->transcribeSamples(std::move(samples), token);
    ComparisonOutcome outcome {model, std::nullopt, std::nullopt, 0};
    outcome.seconds = core::secondsSince(started);
    // Success while the token was cancelled, and a failure marked as cancellation, both give the
    // stopped text; any other failure keeps its own message.
    if (text && !token.isCancelled())
        outcome.text = *text;
    else if (text || text.error().isCancellation())
        outcome.error = stoppedText;
    else
        outcome.error = text.error().message();
    co_return outcome;
}

} // namespace

QCoro::Task<DictationEngine::ComparisonTasks> DictationEngine::runComparison(Samples samples,
                                                                            std::vector<SpeechRecognitionModel> models)
{
    const core::LifetimeWatch alive = guard_.watch();
    // Earlier tasks must end before their recognisers are reconfigured or reused below.
    co_await cancelComparisons();
    if (!alive)
        co_return ComparisonTasks {};
    lastCapturedSamples_.clear();

    // This first pass only creates recognisers missing from the cache and awaits their GPU and
    // build settings; the second pass spawns, so no task starts on a half-configured recogniser.
    for (const SpeechRecognitionModel model : models) {
        if (cachedBackend(model))
            continue;
        auto backend = factory_(model);
        backends_[model] = backend;
        co_await backend->setUsesGPU(usesGPU_);
        if (!alive)
            co_return ComparisonTasks {};
        co_await backend->setWhisperBuild(whisperBuild_);
        if (!alive)
            co_return ComparisonTasks {};
    }

    ComparisonTasks tasks;
    for (const SpeechRecognitionModel model : models) {
        auto backend = obtainBackend(model).first;
        backend->setVocabulary(vocabulary);
        backend->setBoostsQuietInput(boostsQuietInput);
        const core::Clock::TimePoint started = core::Clock::now();
        if (backend->isPrepared()) {
            // The lambda captures the samples by value, so each model's task holds its own copy.
            tasks.insert_or_assign(model, core::spawn([model, backend, samples, started](core::CancelToken token) {
                return decodeForComparison(model, backend, samples, started, token);
            }));
        } else {
            // An unprepared recogniser still gets a task, so every requested model has an entry,
            // with zero seconds.
            tasks.insert_or_assign(model, core::spawn([model]() -> QCoro::Task<ComparisonOutcome> {
                co_return ComparisonOutcome {model, std::nullopt, notPreparedText, 0};
            }));
        }
    }
    // Kept so that the cancel methods can reach the same tasks the caller receives.
    comparisonTasks_ = tasks;
    co_return tasks;
}

void DictationEngine::cancelComparisonTasks()
{
    for (const auto& [model, task] : comparisonTasks_)
        task.cancel();
}

QCoro::Task<void> DictationEngine::cancelComparisons()
{
    // Taken out before any await, so tasks stored by a later runComparison are not touched by this
    // loop.
    const ComparisonTasks tasks = std::exchange(comparisonTasks_, {});
    const core::LifetimeWatch alive = guard_.watch();
    for (const auto& [model, task] : tasks) {
        task.cancel();
        // The recogniser of the recording model is left running; only its comparison task is
        // cancelled.
        if (alive && model != recordingModel()) {
            if (auto backend = cachedBackend(model))
                co_await backend->cancel();
        }
        // Each task is awaited in turn, so no comparison is still running when this returns.
        co_await task;
    }
}

} // namespace parlo
