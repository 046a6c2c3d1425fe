/*
 * Tests MicrophoneSession against a FakeMicrophoneCapture. It covers opening a chosen device with
 * fallback to the system default, the 4 s open and start limits, stop behaviour, and how capture
 * errors become MicrophoneSessionError texts. The fixture scales time by 0.05, so the limits pass
 * in 200 ms of real time. The fake counts open requests, opens, starts and teardowns. Tests
 * compare those counts to show that a session is torn down exactly once, even when stops, releases
 * and a blocked call that returns late overlap.
 */
#include "support/QtPrinters.h"

#include "audio/MicrophoneSession.h"
#include "core/Clock.h"
#include "platform/fakes/FakeMicrophoneCapture.h"
#include "support/Async.h"

#include <gtest/gtest.h>


#include <atomic>

using namespace parlo;
using parlo::platform::AudioFormat;
using parlo::platform::FakeMicrophoneCapture;
using parlo::platform::MicrophoneCaptureError;
using parlo::test::run;

namespace {

// Reduces an open result to one comparable string: "cancelled", the error message, or "format
// <rate>" with " fallback" added when the default was opened after the chosen device failed.
std::string outcome(const OperationResult<MicrophoneSession::Opened>& opened)
{
    if (!opened)
        return opened.error().isCancellation() ? "cancelled" : opened.error().message().toStdString();
    return std::string("format ") + std::to_string(int(opened->session->format().sampleRate))
        + (opened->fellBackToDefault ? " fallback" : "");
}

// Takes a plain function pointer, so only capture-free lambdas fit; each one sets a single field
// of a default Input.
FakeMicrophoneCapture::Input input(void (*adjust)(FakeMicrophoneCapture::Input&))
{
    FakeMicrophoneCapture::Input result;
    adjust(result);
    return result;
}

// A rate of 0 with 0 channels makes the open end as noDevice, which is how broken is used below.
FakeMicrophoneCapture::Input withFormat(double rate, int channels)
{
    FakeMicrophoneCapture::Input result;
    result.format = AudioFormat::standard(rate, channels);
    return result;
}

// Localised text of an expected error, for comparison with outcome().
std::string text(const MicrophoneSessionError& error)
{
    return localizedDescription(error).toStdString();
}

class MicrophoneSessionTest : public ::testing::Test {
protected:
    core::ScopedTimeScale fast {0.05}; // 4 s take 200 ms
    std::shared_ptr<FakeMicrophoneCapture> capture = std::make_shared<FakeMicrophoneCapture>();

    // Waits for openWithTimeout with a 4 s limit and returns its result.
    OperationResult<MicrophoneSession::Opened> open(std::optional<quint32> device)
    {
        return run(MicrophoneSession::openWithTimeout(capture, device, 4));
    }
};

} // namespace

TEST_F(MicrophoneSessionTest, OpensTheCandidatesInOrder)
{
    // Opening the chosen device fails at the "format" step with status −10868.
    const auto failing = input([](auto& i) { i.openError = MicrophoneCaptureError::device("format", -10868); });
    struct Case {
        const char* name;
        std::optional<quint32> requested;
        std::optional<FakeMicrophoneCapture::Input> device;
        FakeMicrophoneCapture::Input defaultInput;
        std::string expected;
        std::vector<std::optional<quint32>> tried;
    };
    const auto working = withFormat(48000, 1);
    const auto broken = withFormat(0, 0);
    // tried lists the ids the fake was asked to open, in order, with nullopt for the default. A
    // failing default is not retried. A failing chosen device falls back to the default once, and
    // when both fail the last error is reported. Id 0 is taken as the default itself.
    const Case cases[] = {
        {"default only", std::nullopt, std::nullopt, working, "format 48000", {std::nullopt}},
        {"default fails: no second try", std::nullopt, std::nullopt, broken,
         text(MicrophoneSessionError::noDevice()), {std::nullopt}},
        {"chosen device", 7, withFormat(44100, 2), working, "format 44100", {7}},
        {"chosen fails, default works", 7, failing, working,
         "format 48000 fallback", {7, std::nullopt}},
        {"both fail: the last error", 7, failing, broken, text(MicrophoneSessionError::noDevice()), {7, std::nullopt}},
        {"device 0 is the default", 0, std::nullopt, working, "format 48000", {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, so open requests do not carry over between cases.
        capture = std::make_shared<FakeMicrophoneCapture>();
        capture->setDefaultInput(c.defaultInput);
        if (c.device)
            capture->setDevice(c.requested.value_or(0), *c.device);
        EXPECT_EQ(outcome(open(c.requested)), c.expected);
        EXPECT_EQ(capture->openRequests(), c.tried);
    }
}

TEST(MicrophoneSessionError, TextsNameStepAndStatus)
{
    EXPECT_EQ(localizedDescription(MicrophoneSessionError::unit("format", -10868)),
              "選択したマイクを開けませんでした（format、オーディオエラー -10868）。マイクの選択を「システムの既定」に戻してお試しください。");
}

TEST_F(MicrophoneSessionTest, OpenThatHangsTimesOutAndIsStoppedWhenItReturns)
{
    // This open blocks until released. The session gives up after the limit with an unresponsive
    // error, and once the blocked open returns, the session it produced is torn down: one open,
    // one teardown.
    capture->setDefaultInput(input([](auto& i) { i.openBlocks = true; }));
    EXPECT_EQ(outcome(open(std::nullopt)), text(MicrophoneSessionError::unresponsive("マイクを開く")));
    capture->releaseBlocked();
    // The late teardown happens only after the blocked open returns, so the test polls for it.
    EXPECT_TRUE(test::runUntil([&] { return capture->teardowns() > 0; }));
    EXPECT_EQ(capture->opens(), 1);
    EXPECT_EQ(capture->teardowns(), 1); // the late session was stopped, not leaked
}

TEST_F(MicrophoneSessionTest, StartDeliversBuffersUntilStopped)
{
    auto opened = open(std::nullopt);
    ASSERT_TRUE(opened);
    std::atomic<int> buffers = 0;
    auto session = opened->session;
    // Each 480-sample delivery reaches the callback until stop; afterwards deliverSamples returns
    // false and the count stays at 1.
    ASSERT_TRUE(run(session->startAsync(4, [&](platform::AudioBuffer&) { ++buffers; })));
    EXPECT_TRUE(capture->deliverSamples(std::vector<float>(480, 0.1f)));
    session->stop();
    session->stop();
    EXPECT_FALSE(capture->deliverSamples(std::vector<float>(480, 0.1f)));
    EXPECT_EQ(buffers, 1);
    // With both shared references dropped, two stops and the release still add up to a single
    // teardown.
    session.reset();
    opened->session.reset();
    EXPECT_EQ(capture->teardowns(), 1); // two stops and the release tear down once
}

TEST_F(MicrophoneSessionTest, StopBeforeStartMakesTheStartACancellation)
{
    auto opened = open(std::nullopt);
    ASSERT_TRUE(opened);
    // Stopping first turns the later start into a cancellation, and the fake's start is never
    // called.
    opened->session->stop();
    auto started = run(opened->session->startAsync(4, [](platform::AudioBuffer&) {}));
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().isCancellation());
    EXPECT_EQ(capture->starts(), 0);
}

TEST_F(MicrophoneSessionTest, StopDuringABlockedStartTearsDownWhenTheStartReturns)
{
    capture->setDefaultInput(input([](auto& i) { i.startBlocks = true; }));
    auto opened = open(std::nullopt);
    ASSERT_TRUE(opened);
    auto started = run(opened->session->startAsync(4, [](platform::AudioBuffer&) {}));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message(), QString::fromStdString(text(MicrophoneSessionError::unresponsive("録音を開始"))));

    // The start has timed out for the caller, but its work is still blocked inside the fake.
    opened->session->stop(); // the start is still blocked: only requested
    EXPECT_EQ(capture->teardowns(), 0);
    opened->session.reset(); // the blocked work still holds the session
    capture->releaseBlocked();
    // When the blocked start returns, the stream it started is stopped and torn down once, and no
    // stream is left running.
    EXPECT_TRUE(test::runUntil([&] { return capture->teardowns() > 0; }));
    EXPECT_EQ(capture->teardowns(), 1);
    EXPECT_EQ(capture->runningStreams(), 0);
}

TEST_F(MicrophoneSessionTest, StartErrorsBecomeSessionErrors)
{
    // A formatChanged capture error at start becomes inputFormatChanged, with a message of its
    // own.
    capture->setDefaultInput(input([](auto& i) { i.startError = MicrophoneCaptureError::formatChanged(); }));
    auto opened = open(std::nullopt);
    ASSERT_TRUE(opened);
    auto started = run(opened->session->startAsync(4, [](platform::AudioBuffer&) {}));
    ASSERT_FALSE(started);
    ASSERT_TRUE(started.error().as<MicrophoneSessionError>());
    EXPECT_EQ(*started.error().as<MicrophoneSessionError>(), MicrophoneSessionError::inputFormatChanged());
    EXPECT_EQ(started.error().message(), "録音を始める直前にシステムの既定マイクが切り替わりました。もう一度お試しください。");
}
