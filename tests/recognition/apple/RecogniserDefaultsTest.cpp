/*
 * Tests the default recogniser's plain behaviour and DictationEngine::defaultFactory. fakes()
 * builds SpeechEngine dependencies on a fake speech framework and fake microphone capture. The
 * factory test passes a Whisper constructor that records each requested build and a memory probe
 * it can change. It then checks that each request makes a new backend and that the Whisper build
 * follows the reported memory.
 */
#include "support/QtPrinters.h"

#include "platform/FakeMicrophoneCapture.h"
#include "platform/FakeSpeechFramework.h"
#include "recognition/apple/DictationEngine.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::run;
using Model = SpeechRecognitionModel;

namespace {

SpeechEngine::Dependencies fakes()
{
    SpeechEngine::Dependencies dependencies;
    dependencies.framework = std::make_shared<platform::FakeSpeechFramework>();
    dependencies.microphone.capture = std::make_shared<platform::FakeMicrophoneCapture>();
    // Every environment lookup returns nullopt, so no variable steers the engine's choices.
    dependencies.environment = [](const QString&) { return std::optional<QString> {}; };
    return dependencies;
}

} // namespace

TEST(SpeechRecognitionModel, RawValuesLabelsAndDescriptions)
{
    EXPECT_EQ(speechRecognitionModel("apple"), Model::apple);
    EXPECT_EQ(speechRecognitionModel("whisper"), Model::whisper);
    EXPECT_EQ(speechRecognitionModel("Apple"), std::nullopt);
    EXPECT_EQ(speechRecognitionModel(""), std::nullopt);
    EXPECT_EQ(shortLabel(Model::apple), "速さ重視");
    EXPECT_EQ(shortDescription(Model::whisper, WhisperModelVariant::largeV3), "Whisper large-v3・このコンピューターで処理・初回3.1GB");
    EXPECT_EQ(longDescription(Model::whisper, WhisperModelVariant::largeV3),
              "精度重視＝Whisper large-v3 をこのコンピューター内で動かします。録音後に文字を表示します。初回に約3.1GBを取得し、読み込みにも時間がかかります。");
    EXPECT_EQ(longDescription(Model::whisper, WhisperModelVariant::largeV3Compact947),
              "精度重視＝Whisper large-v3（省メモリ版）をこのコンピューター内で動かします。録音後に文字を表示します。初回に約1.1GBを取得し、読み込みにも時間がかかります。");
    EXPECT_EQ(whisperModelVariant("largeV3Compact"), std::nullopt);
    EXPECT_EQ(sizeLabel(WhisperModelVariant::largeV3Compact947), "省メモリ版（1.1GB）");
}

// SpeechEngine has no decoder for recorded samples, so transcribeSamples fails with a message. The
// GPU and Whisper build setters are accepted without making the engine prepared, and stopCapture
// on an idle engine returns nullopt.
TEST(SpeechEngineDefaults, CannotDecodeRecordedSamplesAndIgnoresWhisperSettings)
{
    SpeechEngine engine(fakes());
    auto decoded = run(engine.transcribeSamples({0.1f, 0.2f}, {}));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message(), "この認識モデルは録音済みの音声からの認識に対応していません。");
    run(engine.setUsesGPU(true));
    run(engine.setWhisperBuild(WhisperModelVariant::largeV3Compact947));
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_EQ(run(engine.stopCapture()), std::nullopt);
}

TEST(DefaultFactory, MakesNewRecognisersAndPicksTheWhisperBuildByMemory)
{
    std::vector<WhisperModelVariant> builds;
    // 12 shifted left by 30 is 12 GiB. At exactly this value the factory picks largeV3, and one
    // byte less picks largeV3Compact947, which pins the memory boundary.
    quint64 memory = 12ull << 30;
    auto factory = DictationEngine::defaultFactory(
        fakes(),
        [&](WhisperModelVariant build) -> std::shared_ptr<DictationBackend> {
            builds.push_back(build);
            return std::make_shared<SpeechEngine>(fakes()); // stands in for the Whisper recogniser
        },
        [&] { return memory; });
    // Two requests for the same model return distinct objects, so the factory makes a new backend
    // on each call rather than reusing one.
    auto first = factory(Model::apple);
    auto second = factory(Model::apple);
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<SpeechEngine*>(first.get()), nullptr);
    factory(Model::whisper);
    memory -= 1;
    factory(Model::whisper);
    EXPECT_EQ(builds, (std::vector<WhisperModelVariant> {WhisperModelVariant::largeV3, WhisperModelVariant::largeV3Compact947}));
}
