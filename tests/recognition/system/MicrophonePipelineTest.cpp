/*
 * Tests MicrophonePipeline. submit takes microphone buffers, the pipeline converts them from the
 * capture format to the analyser format on its conversion thread, and it pushes them into a
 * bounded AnalyzerInputStream. finish ends the input once the queued work is done, and later
 * submissions are dropped. Failures go through a callback that can run off the test's thread. The
 * tests cover order, mix-down and resampling, a full analyser input, and running out of free
 * copies.
 */
#include "support/QtPrinters.h"

#include "platform/audio/MicrophoneCapture.h"
#include "recognition/system/MicrophonePipeline.h"
#include "support/Async.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace parlo;
using parlo::platform::AnalyzerInputStream;
using parlo::platform::AudioBuffer;
using parlo::platform::AudioFormat;
using parlo::test::run;

namespace {

// Fills every channel of a new buffer with one value, so a popped buffer's first sample shows
// which submission it came from.
std::unique_ptr<AudioBuffer> numbered(float value, qsizetype frames, const AudioFormat& format)
{
    auto buffer = AudioBuffer::make(format, frames);
    buffer->setFrameLength(frames);
    for (int c = 0; c < format.channelCount; ++c)
        std::fill_n(buffer->floatChannel(c), frames, value);
    return buffer;
}

// Guards the messages with a mutex because the pipeline may call the error callback from a thread
// other than the test's.
struct Errors {
    std::mutex mutex;
    QStringList messages;
    void add(const OperationFailure& error)
    {
        std::lock_guard lock(mutex);
        messages.append(error.message());
    }
    QStringList all()
    {
        std::lock_guard lock(mutex);
        return messages;
    }
};

} // namespace

TEST(MicrophonePipeline, YieldsEveryQueuedBufferInOrderThenEndsTheInput)
{
    const AudioFormat same = AudioFormat::standard(16000, 1);
    auto input = std::make_shared<AnalyzerInputStream>(256);
    Errors errors;
    auto pipeline = MicrophonePipeline::make(same, same, input, [&](OperationFailure e) { errors.add(e); });
    ASSERT_TRUE(pipeline);
    // Five buffers numbered 1 to 5 must come out of the input in that order.
    for (int i = 1; i <= 5; ++i)
        (*pipeline)->submit(*numbered(float(i), 100, same));
    run((*pipeline)->finish());
    (*pipeline)->submit(*numbered(9, 100, same)); // after the stop: dropped
    EXPECT_TRUE(input->isFinished());
    std::vector<float> order;
    while (auto buffer = input->pop())
        order.push_back(buffer->floatChannel(0)[0]);
    EXPECT_EQ(order, (std::vector<float> {1, 2, 3, 4, 5}));
    EXPECT_TRUE(errors.all().isEmpty());
}

TEST(MicrophonePipeline, MixesDownAndResamplesToTheAnalyserFormat)
{
    const AudioFormat stereo = AudioFormat::standard(48000, 2);
    const AudioFormat mono = AudioFormat::standard(16000, 1);
    auto converter = AudioConverter::make(stereo, mono);
    // For 4096 frames going from 48 kHz to 16 kHz, 4096 / 3 = 1365.33 rounds up to 1366, plus 64
    // frames of headroom.
    EXPECT_EQ(converter->outputCapacity(4096), 1366 + 64);
    auto input = std::make_shared<AnalyzerInputStream>(256);
    auto pipeline = MicrophonePipeline::make(stereo, mono, input, {});
    // Twelve buffers of 4000 stereo frames at 48 kHz are 1 s of audio, so about 16000 mono frames
    // should come out. The middle sample of the last buffer checks that the 0.5 level survives
    // mix-down.
    for (int i = 0; i < 12; ++i)
        (*pipeline)->submit(*numbered(0.5f, 4000, stereo));
    run((*pipeline)->finish());
    qsizetype frames = 0;
    float last = 0;
    while (auto buffer = input->pop()) {
        EXPECT_EQ(buffer->format(), mono);
        EXPECT_GT(buffer->frameLength(), 0);
        frames += buffer->frameLength();
        last = buffer->floatChannel(0)[buffer->frameLength() / 2];
    }
    EXPECT_NEAR(double(frames), 16000, 64); // the converter's tail included
    EXPECT_NEAR(last, 0.5, 0.05);
}

TEST(MicrophonePipeline, FullAnalyserInputFailsOnceAndEndsTheStream)
{
    const AudioFormat same = AudioFormat::standard(16000, 1);
    // Six submissions into room for three overflow the input. Exactly one failure message is
    // expected, the input is ended, and finish still returns.
    auto input = std::make_shared<AnalyzerInputStream>(3); // a small bound shows the rule
    Errors errors;
    auto pipeline = MicrophonePipeline::make(same, same, input, [&](OperationFailure e) { errors.add(e); });
    for (int i = 0; i < 6; ++i)
        (*pipeline)->submit(*numbered(0.1f, 100, same));
    run((*pipeline)->finish()); // still resumes after the failure
    EXPECT_EQ(errors.all(),
              QStringList {"音声認識が録音に追いつきませんでした。ほかの重い処理を終了して再試行してください。"});
    EXPECT_TRUE(input->isFinished());
}

TEST(MicrophonePipeline, NoFreeCopyIsReportedAsFallingBehind)
{
    const AudioFormat same = AudioFormat::standard(16000, 1);
    auto input = std::make_shared<AnalyzerInputStream>(256);
    Errors errors;
    std::atomic<bool> blocked = true;
    // An input whose consumer callback stalls the conversion thread.
    input->setOnActivity([&] {
        while (blocked)
            QThread::msleep(1);
    });
    auto pipeline = MicrophonePipeline::make(same, same, input, [&](OperationFailure e) { errors.add(e); });
    // slotCount + 2 submissions outnumber the pipeline's copies while the thread is stalled. The
    // shortage is reported with the same falling-behind message as a full input, and only once.
    for (int i = 0; i < MicrophonePipeline::slotCount + 2; ++i)
        (*pipeline)->submit(*numbered(0.1f, 100, same));
    blocked = false;
    run((*pipeline)->finish());
    EXPECT_EQ(errors.all(),
              QStringList {"音声認識が録音に追いつきませんでした。ほかの重い処理を終了して再試行してください。"});
}
