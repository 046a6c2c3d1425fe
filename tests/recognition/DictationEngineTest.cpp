/*
 * Tests DictationEngine with a factory that hands out FakeDictationBackend objects and files each
 * one under the model it was made for, so a test can reach the newest recogniser of a model and
 * inspect the calls it received. The engine starts on the apple model with the largeV3 Whisper
 * build, and the fixture records every update and failure text the engine forwards. A call either
 * runs to completion through run, or starts as a later task that a held fake blocks until
 * released, so a test can act while it is in progress; settle lets such a task reach its wait.
 */
#include "support/QtPrinters.h"

#include "support/FakeDictationBackend.h"
#include "audio/MicrophoneSessionError.h"
#include "core/Sleep.h"
#include "recognition/DictationEngine.h"
#include "recognition/RecognitionTestSupport.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::FakeDictationBackend;
using parlo::test::await;
using parlo::test::describe;
using parlo::test::later;
using parlo::test::run;
using Model = SpeechRecognitionModel;

namespace {

class DictationEngineTest : public ::testing::Test {
protected:
    // Every backend the factory has made, per model, oldest first; backend() returns the newest.
    std::map<Model, std::vector<std::shared_ptr<FakeDictationBackend>>> created;
    // The factory lambda records each new backend before handing it to the engine, so tests see
    // exactly what the engine created.
    DictationEngine engine {Model::apple,
                            [this](Model model) {
                                auto backend = std::make_shared<FakeDictationBackend>();
                                created[model].push_back(backend);
                                return backend;
                            },
                            WhisperModelVariant::largeV3};
    QStringList updates;
    QStringList failures;

    DictationEngineTest()
    {
        engine.setOnUpdate([this](const QString& text) { updates.append(text); });
        engine.setOnFailure([this](const QString& text) { failures.append(text); });
    }

    // Uses at(), so asking for a model with no backend yet throws std::out_of_range.
    FakeDictationBackend& backend(Model model) { return *created.at(model).back(); }


    // Gives the event loop one turn, so a started task reaches its first wait.
    void settle() { run(core::yieldToEventLoop()); }
};

} // namespace

TEST_F(DictationEngineTest, SelectingKeepsOnlyTheSelectedRecogniserOutsideComparisonMode)
{
    ASSERT_EQ(describe(run(engine.prepare())), "ok");
    ASSERT_TRUE(engine.select(Model::whisper));
    // Outside comparison mode, switching to whisper drops the cached apple recogniser.
    EXPECT_EQ(engine.cachedBackend(Model::apple), nullptr);

    engine.comparisonEnabled = true;
    ASSERT_EQ(describe(run(engine.prepare())), "ok"); // records with apple
    ASSERT_TRUE(engine.select(Model::whisper));
    // In comparison mode the apple recogniser stays cached after the switch.
    EXPECT_NE(engine.cachedBackend(Model::apple), nullptr);
    EXPECT_EQ(engine.isPrepared(Model::whisper), false); // never used: no recogniser made
    EXPECT_EQ(created.count(Model::whisper), 0u);
}

TEST_F(DictationEngineTest, BusyEngineRefusesSelectPrepareAndStart)
{
    ASSERT_EQ(describe(run(engine.start())), "ok");
    const QUuid generation = engine.generation();
    // While a take runs, the switch is refused and both the selected model and the generation stay
    // as they were.
    auto refused = engine.select(Model::whisper);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "録音や準備が終わってからモデルを切り替えてください。");
    EXPECT_EQ(engine.selected(), Model::apple);
    EXPECT_EQ(engine.generation(), generation);
    // start and prepare are both refused while active; finish then ends the take and returns the
    // fake's text.
    EXPECT_EQ(describe(run(engine.start())), "音声認識はすでに動作中です。");
    EXPECT_EQ(describe(run(engine.prepare())), "音声認識はすでに動作中です。");
    EXPECT_EQ(describe(run(engine.finish())), "text:認識結果");
    EXPECT_FALSE(engine.isActive());
}

TEST_F(DictationEngineTest, StartDuringPreparationIsRefusedAndThePreparationGoesOn)
{
    ASSERT_EQ(describe(run(engine.prepare())), "ok"); // creates the recogniser
    // holding makes the fake block inside prepare until release, so the engine is mid-preparation
    // when start is tried.
    backend(Model::apple).holding = true;
    auto preparing = later<OperationResult<void>>([this] { return engine.prepare(); });
    settle();
    EXPECT_EQ(describe(run(engine.start())), "音声認識はすでに動作中です。");
    backend(Model::apple).release();
    // The refused start left the preparation running, and it completes once released.
    EXPECT_EQ(describe(await(preparing)), "ok");
    EXPECT_FALSE(engine.isActive());
}

TEST_F(DictationEngineTest, ChangedInputFormatIsRetriedOnce)
{
    const OperationFailure changed = MicrophoneSessionError::inputFormatChanged();
    const OperationFailure noDevice = MicrophoneSessionError::noDevice();
    ASSERT_EQ(describe(run(engine.prepare())), "ok");
    auto& apple = backend(Model::apple);
    // A single inputFormatChanged failure is retried, and the second attempt succeeds.
    apple.startResults = {core::unexpected(changed)};
    EXPECT_EQ(describe(run(engine.start())), "ok");
    run(engine.cancel());

    // After the one retry, a second failure is returned as it is.
    apple.startResults = {core::unexpected(changed), core::unexpected(noDevice)};
    EXPECT_EQ(describe(run(engine.start())), noDevice.message().toStdString());
    EXPECT_FALSE(engine.isActive());

    apple.startResults = {core::unexpected(noDevice), core::unexpected(changed)};
    EXPECT_EQ(describe(run(engine.start())), noDevice.message().toStdString()); // other errors: no retry
    // Starts counted: two for the first take, two for the second and one for the third, five in
    // all.
    EXPECT_EQ(std::count(apple.calls.begin(), apple.calls.end(), "start"), 5);
}

TEST_F(DictationEngineTest, NewRecogniserIsConfiguredBeforeItsFirstUse)
{
    // Settings given before any recogniser exists must reach the one created at start.
    engine.vocabulary = {"Parlo"};
    engine.inputDeviceID = 7;
    engine.initialBoostGain = 3;
    engine.comparisonEnabled = true;
    ASSERT_TRUE(engine.select(Model::whisper));
    run(engine.setWhisperBuild(WhisperModelVariant::largeV3Compact947));
    ASSERT_EQ(describe(run(engine.start())), "ok");
    auto& apple = backend(Model::apple); // two-recogniser mode records with apple
    // GPU use and the Whisper build are applied before start; the other settings are read back
    // from the fake below.
    EXPECT_EQ(apple.calls, (std::vector<std::string> {"setUsesGPU", "setWhisperBuild", "start"}));
    // In comparison mode the recording recogniser keeps its captured samples.
    EXPECT_TRUE(apple.keepsCapturedSamples());
    EXPECT_EQ(apple.vocabulary(), QStringList {"Parlo"});
    EXPECT_EQ(apple.inputDeviceID(), 7u);
    EXPECT_EQ(apple.initialBoostGain(), 3);
    EXPECT_EQ(apple.build, WhisperModelVariant::largeV3Compact947);
}

TEST_F(DictationEngineTest, CallbacksOfAnEndedTakeAreDropped)
{
    ASSERT_EQ(describe(run(engine.start())), "ok");
    auto& apple = backend(Model::apple);
    apple.update("途中");
    // The first failure ends the take, so neither the second failure nor the later update is
    // forwarded.
    apple.fail("失敗しました");
    apple.fail("二度目");
    apple.update("遅れて");
    EXPECT_EQ(updates, QStringList {"途中"});
    EXPECT_EQ(failures, QStringList {"失敗しました"});
    EXPECT_FALSE(engine.isActive());

    ASSERT_EQ(describe(run(engine.start())), "ok");
    run(engine.cancel());
    // Updates after cancel are dropped too, and with no take running, finish is refused.
    apple.update("取り消し後");
    EXPECT_EQ(updates, QStringList {"途中"});
    EXPECT_EQ(describe(run(engine.finish())), "録音が開始されていません。");
}

TEST_F(DictationEngineTest, SecondCancelWhileOneWaitsReturnsAtOnce)
{
    ASSERT_EQ(describe(run(engine.start())), "ok");
    auto& apple = backend(Model::apple);
    // cancelHolds keeps the first cancel waiting inside the backend.
    apple.cancelHolds = true;
    auto first = later<void>([this] { return engine.cancel(); });
    settle();
    EXPECT_TRUE(engine.isCancelling());
    // A second cancel returns at once while the first is still waiting.
    run(engine.cancel());
    EXPECT_EQ(describe(run(engine.start())), "音声認識はすでに動作中です。"); // no activation while cancelling
    apple.releaseCancel();
    await(first);
    // The backend saw only the first cancel.
    EXPECT_EQ(std::count(apple.calls.begin(), apple.calls.end(), "cancel"), 1);
    EXPECT_FALSE(engine.isCancelling());
}

TEST_F(DictationEngineTest, CancelDuringFinishLeavesTheResultsAlone)
{
    ASSERT_EQ(describe(run(engine.start())), "ok");
    auto& apple = backend(Model::apple);
    // A candidate is staged, so its absence afterwards shows that the cancelled finish kept no
    // results.
    apple.candidates = {{"候補"}};
    apple.holding = true;
    auto finishing = later<OperationResult<QString>>([this] { return engine.finish(); });
    settle();
    run(engine.cancel()); // releases the held finish
    EXPECT_EQ(describe(await(finishing)), "cancelled");
    EXPECT_TRUE(engine.lastCandidateSegments().isEmpty());
}

TEST_F(DictationEngineTest, CapturedSamplesGoEitherToTheHandOverOrToTheResults)
{
    // 320 samples of 0.25, used as the captured audio of each take.
    const std::vector<float> take(320, 0.25f);
    // Outside two-recogniser mode: no hand-over, nothing kept.
    ASSERT_EQ(describe(run(engine.start())), "ok");
    auto& apple = backend(Model::apple);
    apple.captured = take;
    // Outside comparison mode, nothing is handed over and stopCapture is never called.
    EXPECT_TRUE(run(engine.handOverCapture()).empty());
    EXPECT_EQ(std::count(apple.calls.begin(), apple.calls.end(), "stopCapture"), 0);
    ASSERT_TRUE(run(engine.finish()));
    EXPECT_TRUE(engine.lastCapturedSamples().empty());

    engine.comparisonEnabled = true;
    ASSERT_EQ(describe(run(engine.start())), "ok");
    apple.captured = take;
    ASSERT_TRUE(run(engine.finish()));
    EXPECT_EQ(engine.lastCapturedSamples(), take); // kept for the decoding after the take
    EXPECT_TRUE(apple.captured.empty()); // cleared in the recogniser

    ASSERT_EQ(describe(run(engine.start())), "ok");
    apple.captured = take;
    apple.stopCaptureResult = take;
    // The hand-over returns what stopCapture gives, and the engine marks the capture as handed
    // over until finish.
    EXPECT_EQ(run(engine.handOverCapture()), take);
    EXPECT_TRUE(engine.captureHandedOver());
    ASSERT_TRUE(run(engine.finish()));
    EXPECT_TRUE(engine.lastCapturedSamples().empty()); // handed over: not kept twice
    EXPECT_FALSE(engine.captureHandedOver());
}

TEST_F(DictationEngineTest, SettingsReachCachedRecognisersAndLaterOnes)
{
    engine.comparisonEnabled = true;
    ASSERT_EQ(describe(run(engine.prepare())), "ok");
    // Settings changed after a recogniser is cached are pushed to it straight away.
    run(engine.setWhisperBuild(WhisperModelVariant::largeV3Compact947));
    run(engine.setUsesGPU(true));
    EXPECT_EQ(backend(Model::apple).build, WhisperModelVariant::largeV3Compact947);
    EXPECT_EQ(backend(Model::apple).gpu, true);
    engine.setOnStatus([this](const QString& text) { updates.append("status:" + text); });
    // Preparing whisper for comparison creates it, then sets GPU use and the build before calling
    // prepare.
    EXPECT_EQ(describe(run(engine.prepareComparisonModels({Model::apple, Model::whisper}))), "ok");
    auto& whisper = backend(Model::whisper);
    EXPECT_EQ(whisper.calls, (std::vector<std::string> {"setUsesGPU", "setWhisperBuild", "prepare"}));
    EXPECT_EQ(whisper.build, WhisperModelVariant::largeV3Compact947);
    EXPECT_TRUE(engine.isPrepared(Model::whisper));
    whisper.status("あとから"); // the preparation forwarder was removed
    EXPECT_TRUE(updates.isEmpty());
}

TEST(DictationEngineBuild, TwelveGibibytesIsTheLine)
{
    // 12 GiB (12 << 30 bytes) or more selects largeV3; one byte less selects the compact build.
    EXPECT_EQ(DictationEngine::defaultWhisperBuild(12ull << 30), WhisperModelVariant::largeV3);
    EXPECT_EQ(DictationEngine::defaultWhisperBuild((12ull << 30) - 1), WhisperModelVariant::largeV3Compact947);
}
