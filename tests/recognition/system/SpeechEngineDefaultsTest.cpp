/*
 * Checks that SpeechEngine, built on the shared fakes, refuses to decode recorded samples with a
 * message, accepts the GPU and Whisper build setters without becoming prepared, and returns
 * nullopt from stopCapture while idle.
 */
#include "support/QtPrinters.h"

#include "recognition/system/SpeechEngineFakes.h"
#include "recognition/system/SpeechEngine.h"
#include "support/Async.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::run;

TEST(SpeechEngineDefaults, CannotDecodeRecordedSamplesAndIgnoresWhisperSettings)
{
    SpeechEngine engine(test::speechEngineFakes());
    auto decoded = run(engine.transcribeSamples({0.1f, 0.2f}, {}));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message(), "この認識モデルは録音済みの音声からの認識に対応していません。");
    run(engine.setUsesGPU(true));
    run(engine.setWhisperBuild(WhisperModelVariant::largeV3Compact947));
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_EQ(run(engine.stopCapture()), std::nullopt);
}
