/*
 * Checks that the default recogniser factory builds a fresh backend on every call, and asks the
 * Whisper builder for a variant chosen from the reported memory.
 */
#include "support/QtPrinters.h"

#include "app/RecogniserFactory.h"
#include "recognition/system/SpeechEngineFakes.h"

#include <gtest/gtest.h>

using namespace parlo;
using Model = SpeechRecognitionModel;

TEST(DefaultFactory, MakesNewRecognisersAndPicksTheWhisperBuildByMemory)
{
    std::vector<WhisperModelVariant> builds;
    // Starts at 12 GiB (12 shifted left by 30). One byte less selects the compact build, as the
    // expected list shows.
    quint64 memory = 12ull << 30;
    auto factory = app::defaultRecogniserFactory(
        test::speechEngineFakes(),
        [&](WhisperModelVariant build) -> std::shared_ptr<DictationBackend> {
            builds.push_back(build);
            return std::make_shared<SpeechEngine>(test::speechEngineFakes()); // stands in for the Whisper recogniser
        },
        [&] { return memory; });
    auto first = factory(Model::apple);
    auto second = factory(Model::apple);
    // Two calls for the same model give distinct objects, not a cached one.
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<SpeechEngine*>(first.get()), nullptr);
    factory(Model::whisper);
    memory -= 1;
    factory(Model::whisper);
    EXPECT_EQ(builds, (std::vector<WhisperModelVariant> {WhisperModelVariant::largeV3, WhisperModelVariant::largeV3Compact947}));
}
