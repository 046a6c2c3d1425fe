// A computer whose system has no speech recogniser of its own: Whisper is the recogniser,
// and nothing that records with the missing one is ever started.
#include "SessionFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

struct WithoutSystemRecogniser : test::SessionFixture, ::testing::Test {
    WithoutSystemRecogniser() { machine.hasSystemRecogniser = false; }

    bool askedTheSystemRecogniser() const { return !apple->calls.empty(); }
};

TEST_F(WithoutSystemRecogniser, LivePreviewNeverRecordsWithTheMissingRecogniser)
{
    defaults.set("recognitionModel", "whisper");
    AppModel& model = build(); // 16 GiB, live preview on as it comes
    ASSERT_TRUE(model.livePreview.get());
    EXPECT_FALSE(model.comparisonEnabled());
    EXPECT_EQ(engine.recordingModel(), SpeechRecognitionModel::whisper);

    model.prepareRecognizer();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_TRUE(model.ready.get()) << model.status.get().toStdString();
    EXPECT_TRUE(whisper->prepared);

    // Whisper records and decodes the take itself; its own partial text still shows.
    ASSERT_TRUE(enter(VoicePhase::finishing));
    whisper->interim(u"途中の"_s);
    EXPECT_EQ(model.recognitionPreview.get(), u"途中の"_s);
    whisper->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.lastRecognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_EQ(model.rawTranscript.get(), u"認識結果"_s);

    // The switch changes nothing here and prepares nothing; what the user stores stays.
    model.livePreview.set(false);
    model.livePreview.set(true);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_TRUE(model.ready.get());
    EXPECT_EQ(defaults.object("livePreview"), platform::SettingValue(true));
    EXPECT_FALSE(engine.comparisonEnabled);
    EXPECT_FALSE(askedTheSystemRecogniser());
}

// From an empty settings folder Whisper is the recogniser at every memory, with the
// memory-saving build below 12 GiB, and it prepares; nothing is stored or said.
TEST_F(WithoutSystemRecogniser, AFreshStartChoosesWhisperAtEveryMemory)
{
    struct Case {
        quint64 memory;
        WhisperModelVariant build;
    };
    for (const Case c : {Case{16 * test::GiB, WhisperModelVariant::largeV3},
                         Case{8 * test::GiB, WhisperModelVariant::largeV3Compact947},
                         Case{6 * test::GiB, WhisperModelVariant::largeV3Compact947}}) {
        SCOPED_TRACE(c.memory);
        machine.physicalMemoryBytes = c.memory;
        whisper->prepared = false;
        AppModel& model = build();
        EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);
        EXPECT_EQ(model.whisperBuild.get(), c.build);
        EXPECT_EQ(model.status.get(), u"話した言葉を、使える文章へ。"_s);
        EXPECT_FALSE(defaults.contains("recognitionModel"));
        model.prepareRecognizer();
        ASSERT_TRUE(reaches(VoicePhase::idle));
        EXPECT_TRUE(model.ready.get()) << model.status.get().toStdString();
        EXPECT_EQ(whisper->build, c.build);
    }
    EXPECT_FALSE(askedTheSystemRecogniser());
}

// Stored choices that cannot run here are replaced by ones that can, never by the
// missing recogniser, and the user is told.
TEST_F(WithoutSystemRecogniser, TheStartNeverSwitchesToARecogniserThatCannotRun)
{
    struct Case {
        const char* name;
        quint64 memory;
        const char* recogniser;
        const char* build;
        WhisperModelVariant expectedBuild;
        QString status;
    };
    const QString untouched = u"話した言葉を、使える文章へ。"_s;
    const Case cases[] = {
        {"whisper below 8 GiB stays", 7 * test::GiB, "whisper", "largeV3Compact947",
         WhisperModelVariant::largeV3Compact947, untouched},
        {"the fast recogniser becomes Whisper", 16 * test::GiB, "apple", "largeV3", WhisperModelVariant::largeV3,
         u"このコンピューターにはシステムの音声認識がないため、「精度重視（Whisper）」に切り替えました。"_s},
        {"the normal build below 8 GiB becomes the memory-saving one", 6 * test::GiB, "whisper", "largeV3",
         WhisperModelVariant::largeV3Compact947,
         u"このコンピューターのメモリ（6GB）では通常版を使えないため、Whisperを省メモリ版に切り替えました。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine.physicalMemoryBytes = c.memory;
        defaults.set("recognitionModel", QString::fromLatin1(c.recogniser));
        defaults.set("whisperBuild", QString::fromLatin1(c.build));
        AppModel& model = build();
        EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);
        EXPECT_EQ(defaults.object("recognitionModel"), platform::SettingValue("whisper"));
        EXPECT_EQ(model.whisperBuild.get(), c.expectedBuild);
        EXPECT_EQ(defaults.object("whisperBuild"), platform::SettingValue(rawValue(c.expectedBuild)));
        EXPECT_EQ(model.status.get(), c.status);
    }

    // The user can choose neither the missing recogniser nor, below 8 GiB, the normal build.
    AppModel& model = build();
    model.selectRecognitionModel(SpeechRecognitionModel::apple);
    EXPECT_EQ(model.recognitionModel.get(), SpeechRecognitionModel::whisper);
    EXPECT_EQ(model.status.get(), u"このコンピューターにはシステムの音声認識がありません。"_s);
    model.selectWhisperBuild(WhisperModelVariant::largeV3);
    EXPECT_EQ(model.whisperBuild.get(), WhisperModelVariant::largeV3Compact947);
    EXPECT_EQ(model.status.get(),
              u"このコンピューターのメモリ（6GB）では通常版を使えません。省メモリ版をお使いください。"_s);
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_FALSE(askedTheSystemRecogniser());
}

// Below the memory-saving build's floor there is no recogniser: the status says why and
// nothing is loaded.
TEST_F(WithoutSystemRecogniser, TooLittleMemoryForAnyRecogniserLoadsNothing)
{
    machine.physicalMemoryBytes = 3 * test::GiB;
    AppModel& model = build();
    const QString refusal =
        u"このコンピューターのメモリ（3GB）では「精度重視（Whisper large-v3（省メモリ版））」を使えません。"_s;
    EXPECT_EQ(model.status.get(), refusal);
    model.prepareRecognizer();
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.status.get(), refusal);
    EXPECT_FALSE(model.ready.get());
    EXPECT_TRUE(whisper->calls.empty());
}

} // namespace
