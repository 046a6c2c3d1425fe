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

} // namespace
