/*
 * Checks how raw strings map to SpeechRecognitionModel and WhisperModelVariant, and the Japanese
 * label, descriptions and size label shown for each. Parsing is case-sensitive and rejects the
 * empty string, and "largeV3Compact" is not accepted as a variant name. Each Whisper description
 * names its own build and download size.
 */
#include "support/QtPrinters.h"

#include "recognition/SpeechRecognitionModel.h"

#include <gtest/gtest.h>

using namespace parlo;
using Model = SpeechRecognitionModel;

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
