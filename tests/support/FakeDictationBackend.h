/*
 * Stands in for the dictation backend in tests: every override appends its own name to `calls` and
 * answers from a public field the test sets beforehand, and the send helpers let the test push
 * update, failure, status, partial and level notifications. The prepare, start, finish and
 * transcribeSamples operations first pass through hold(), so with `holding` set they wait on one
 * shared gate until release(). cancel can either free that held operation or wait on its own gate
 * until releaseCancel().
 */
#pragma once

#include "core/OneShot.h"
#include "recognition/DictationBackend.h"

#include <deque>
#include <string>
#include <vector>

namespace parlo::test {

// A recogniser whose answers are scripted and whose calls are recorded. With `holding`
// set, the next asynchronous operation waits until `release()`.
class FakeDictationBackend final : public DictationBackend {
public:
    // Names of the overrides in the order they were called, e.g. start() then finish() leave
    // "start", "finish".
    std::vector<std::string> calls;
    // Set only by a successful prepare(); a failing prepareResult leaves it as it was.
    bool prepared = false;
    std::deque<OperationResult<void>> startResults; // then success
    OperationResult<void> prepareResult;
    OperationResult<QString> finishResult = QStringLiteral("認識結果");
    OperationResult<QString> transcribeResult = QStringLiteral("比較結果");
    // Returned by stopCapture() as it stands; empty unless the test sets it.
    std::optional<Samples> stopCaptureResult;
    Samples captured;
    QList<QStringList> candidates;
    QStringList lowConfidence;
    bool partial = false;
    bool fellBack = false; // the chosen microphone did not open
    double boostDecibels = 0;
    std::optional<WhisperModelVariant> build;
    std::optional<bool> gpu;
    bool holding = false;
    bool cancelHolds = false; // `cancel` waits for releaseCancel(); otherwise it releases a held operation

    // Lets a held operation go on.
    void release()
    {
        // holding is cleared before the gate resumes, so operations started afterwards pass hold()
        // at once; the gate is then replaced so that setting holding again waits on a fresh gate
        // rather than the one already resumed.
        holding = false;
        gate_.resume();
        gate_ = {};
    }

    // Public const wrappers around the base class's notification senders, so a test can raise them
    // at any point.
    void update(const QString& text) const { sendUpdate(text); }
    void fail(const QString& message) const { sendFailure(message); }
    void status(const QString& text) const { sendStatus(text); }
    void interim(const QString& text) const { sendPartial(text); }
    void reading(const MicrophoneReading& reading) const { sendReading(reading); }

    QCoro::Task<void> setUsesGPU(bool usesGPU) override
    {
        calls.push_back("setUsesGPU");
        gpu = usesGPU;
        co_return;
    }
    QCoro::Task<void> setWhisperBuild(WhisperModelVariant variant) override
    {
        calls.push_back("setWhisperBuild");
        build = variant;
        co_return;
    }
    const Samples& lastCapturedSamples() const override { return captured; }
    void clearCapturedSamples() override
    {
        calls.push_back("clearCapturedSamples");
        captured.clear();
    }
    QList<QStringList> lastCandidateSegments() const override { return candidates; }
    QStringList lastLowConfidenceSpans() const override { return lowConfidence; }
    bool lastResultWasPartial() const override { return partial; }
    double lastBoostDecibels() const override { return boostDecibels; }
    bool microphoneFellBackToDefault() const override { return fellBack; }
    bool isPrepared() const override { return prepared; }

    QCoro::Task<OperationResult<QString>> transcribeSamples(Samples, core::CancelToken token) override
    {
        calls.push_back("transcribeSamples");
        // The token is checked only after the hold, so a token cancelled while held yields
        // cancelled() instead of transcribeResult; prepare, start and finish ignore their tokens.
        co_await hold();
        if (token.isCancelled())
            co_return cancelled();
        OperationResult<QString> result = transcribeResult; // QCoro 0.8 moves from a returned lvalue
        co_return result;
    }
    QCoro::Task<OperationResult<void>> prepare(core::CancelToken) override
    {
        calls.push_back("prepare");
        co_await hold();
        if (prepareResult)
            prepared = true;
        OperationResult<void> result = prepareResult;
        co_return result;
    }
    QCoro::Task<OperationResult<void>> start(core::CancelToken) override
    {
        calls.push_back("start");
        co_await hold();
        // Results queued in startResults are used front first, one per call; once the queue is
        // empty every start succeeds.
        if (startResults.empty())
            co_return OperationResult<void> {};
        auto result = startResults.front();
        startResults.pop_front();
        co_return result;
    }
    QCoro::Task<OperationResult<QString>> finish(core::CancelToken) override
    {
        calls.push_back("finish");
        co_await hold();
        OperationResult<QString> result = finishResult;
        co_return result;
    }
    QCoro::Task<std::optional<Samples>> stopCapture() override
    {
        calls.push_back("stopCapture");
        // stopCapture never passes through hold(), so it answers even while other operations are
        // held.
        std::optional<Samples> result = stopCaptureResult;
        co_return result;
    }
    QCoro::Task<void> cancel() override
    {
        calls.push_back("cancel");
        // With cancelHolds, cancel stays pending until releaseCancel(); otherwise a cancel during
        // a hold frees the held operation at once, and with nothing held it finishes straight
        // away.
        if (cancelHolds) {
            auto gate = cancelGate_;
            co_await gate;
        } else if (holding) {
            release();
        }
    }
    void releaseCancel()
    {
        // Cleared first so later cancel calls no longer wait.
        cancelHolds = false;
        cancelGate_.resume();
    }

private:
    QCoro::Task<void> hold()
    {
        // With holding unset this returns at once and the operation goes on in the same call.
        if (holding) {
            auto gate = gate_;
            co_await gate;
        }
    }

    core::OneShot<> gate_;
    core::OneShot<> cancelGate_;
};

} // namespace parlo::test
