#include "SessionFixture.h"

#include "audio/RecognitionError.h"
#include "core/OneShot.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

using Model = SpeechRecognitionModel;

struct Comparison : test::SessionFixture, ::testing::Test {
    Comparison()
    {
        defaults.set("recognitionModel", "whisper");
        defaults.set("polishStyle", "verbatim");
        apple->prepared = true;
        whisper->prepared = true;
        apple->stopCaptureResult = DictationBackend::Samples(1600, 0.1f);
        apple->captured = DictationBackend::Samples(1600, 0.1f);
        focusedField = field();
    }

    // Comparison mode is never on at launch: switched on like the settings screen does.
    AppModel& built(bool comparisonMode = true)
    {
        AppModel& model = build();
        model.comparisonMode.set(comparisonMode);
        return model;
    }

    AppModel& dictate()
    {
        AppModel& model = this->model ? *this->model : built();
        model.toggleRecording(true);
        EXPECT_TRUE(reaches(VoicePhase::recording));
        model.toggleRecording(false);
        EXPECT_TRUE(reaches(VoicePhase::idle));
        settle(); // the rows' outcomes land
        return model;
    }

    static const ModelComparisonRow& row(const AppModel& model, Model which)
    {
        for (const ModelComparisonRow& row : model.comparisonRows.get()) {
            if (row.model == which)
                return row;
        }
        throw std::runtime_error("no row");
    }

    void adopt(AppModel& model, Model which)
    {
        model.adoptComparisonCandidate(which);
        EXPECT_TRUE(reaches(VoicePhase::idle));
    }
};

TEST_F(Comparison, BothRecognisersOnOneTakeThenAdoption)
{
    apple->finishResult = u"明日はかいぎです"_s;
    whisper->transcribeResult = u"明日は会議です"_s;
    AppModel& model = dictate();
    EXPECT_EQ(pastedTexts, QStringList{u"明日は会議です"_s}); // the selected recogniser's text
    ASSERT_EQ(model.comparisonRows.get().size(), 2);
    EXPECT_EQ(row(model, Model::apple).text, u"明日はかいぎです"_s);
    EXPECT_FALSE(row(model, Model::apple).isPasted);
    EXPECT_EQ(row(model, Model::apple).difference, 3);
    EXPECT_TRUE(row(model, Model::whisper).isPasted);
    EXPECT_FALSE(row(model, Model::whisper).pending);
    EXPECT_EQ(model.comparisonNote.get(), u"速さ重視 3文字差"_s);
    EXPECT_EQ(model.comparisonTally.get().comparisons, 1);
    EXPECT_EQ(model.comparisonTally.get().identical, 0);

    // Adopting re-polishes under a new owner and never pastes.
    model.adoptComparisonCandidate(Model::apple);
    EXPECT_EQ(model.phase.get(), VoicePhase::polishing);
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(model.transcript.get(), u"明日はかいぎです"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"明日はかいぎです"_s);
    EXPECT_EQ(model.lastRecognitionModel.get(), Model::apple);
    EXPECT_EQ(pastedTexts.size(), 1);
    EXPECT_EQ(model.status.get(),
              u"「速さ重視」の文を採用しました。「コピー」で貼り付けられます。採用回数: 速さ重視 1 / 精度重視 0（比較 1回、全部同じ 0回）"_s);
    EXPECT_TRUE(row(model, Model::apple).isAdopted);

    // One vote per take: changing the choice moves it, repeating it does nothing.
    adopt(model, Model::whisper);
    adopt(model, Model::whisper);
    EXPECT_EQ(model.comparisonTally.get().votes, (std::map<Model, int>{{Model::whisper, 1}}));
    adopt(model, Model::apple);
    adopt(model, Model::apple);
    EXPECT_EQ(model.comparisonTally.get().votes, (std::map<Model, int>{{Model::apple, 1}}));
    EXPECT_EQ(ComparisonTally::load(defaults), model.comparisonTally.get());

    // The same text from both: counted as identical.
    apple->finishResult = u"同じ文です。"_s;
    whisper->transcribeResult = u"同じ文です"_s;
    dictate();
    EXPECT_EQ(model.comparisonNote.get(), u"2つとも同じ結果です。"_s);
    EXPECT_EQ(model.comparisonTally.get().comparisons, 2);
    EXPECT_EQ(model.comparisonTally.get().identical, 1);
}

TEST_F(Comparison, FailureOfTheSelectedRecogniserKeepsTheAppleText)
{
    apple->finishResult = u"アップルの文"_s;
    whisper->transcribeResult = failure(RecognitionError{u"デコードに失敗しました。"_s});
    AppModel& model = dictate();
    EXPECT_TRUE(pastedTexts.isEmpty());
    EXPECT_EQ(model.status.get(), u"精度重視: デコードに失敗しました。 速さ重視の結果は比較欄に残しています。"_s);
    EXPECT_EQ(model.transcript.get(), u"アップルの文"_s);
    EXPECT_EQ(row(model, Model::whisper).error, u"デコードに失敗しました。"_s);
    EXPECT_EQ(model.comparisonNote.get(), u"「速さ重視」の文を基準に精度重視: 失敗"_s);
    // A failed row cannot be adopted.
    model.adoptComparisonCandidate(Model::whisper);
    EXPECT_FALSE(row(model, Model::whisper).isAdopted);
    EXPECT_TRUE(model.comparisonTally.get().votes.empty());
}

TEST_F(Comparison, LivePreviewAdoptionCastsNoVote)
{
    defaults.set("livePreview", true);
    built(false);
    apple->finishResult = u"プレビューの文"_s;
    whisper->transcribeResult = u"確定した文"_s;
    AppModel& model = dictate();
    ASSERT_TRUE(model.comparisonEnabled());
    EXPECT_EQ(pastedTexts, QStringList{u"確定した文"_s});
    adopt(model, Model::apple);
    EXPECT_EQ(model.transcript.get(), u"プレビューの文"_s);
    EXPECT_EQ(model.comparisonTally.get(), ComparisonTally{});
}

TEST_F(Comparison, OutcomesOfAnEarlierTakeAreDropped)
{
    defaults.set("recognitionModel", "apple"); // apple pastes, whisper decodes afterwards
    apple->finishResult = u"最初の文"_s;
    whisper->transcribeResult = u"最初のぶん"_s;
    whisper->holding = true;
    AppModel& model = dictate();
    EXPECT_EQ(pastedTexts, QStringList{u"最初の文"_s});
    EXPECT_TRUE(row(model, Model::whisper).pending);
    // Adopted while the other still decodes: the vote waits for the take to be counted.
    model.adoptComparisonCandidate(Model::whisper);
    EXPECT_FALSE(row(model, Model::whisper).isAdopted);
    adopt(model, Model::apple);
    EXPECT_TRUE(model.comparisonTally.get().votes.empty());
    whisper->release();
    ASSERT_TRUE(test::runUntil([&] { return !row(model, Model::whisper).pending; }));
    EXPECT_EQ(model.comparisonTally.get().comparisons, 1);
    EXPECT_EQ(model.comparisonTally.get().votes, (std::map<Model, int>{{Model::apple, 1}}));

    // A new take starts before the earlier decoding ends.
    whisper->holding = true;
    dictate();
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    EXPECT_TRUE(model.comparisonRows.get().isEmpty());
    whisper->release();
    after(core::seconds(1));
    EXPECT_TRUE(model.comparisonRows.get().isEmpty());
    EXPECT_EQ(model.comparisonTally.get().comparisons, 1);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
}

// A take whose recogniser fails after the take was ended leaves the comparison of the
// take that runs by then alone: its decoding goes on and its text is pasted.
TEST_F(Comparison, AnEndedTakeLeavesTheNextTakesComparisonAlone)
{
    AppModel& model = built();
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    apple->holding = true; // the first take's final text is held
    model.toggleRecording(false);
    settle();
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    apple->fail(u"認識が止まりました。"_s);
    ASSERT_EQ(model.phase.get(), VoicePhase::idle);

    // The next take reaches its comparison while the first one's recogniser still finishes.
    apple->holding = false;
    whisper->holding = true;
    whisper->cancelHolds = true; // the first take's decodings are let go only when told
    whisper->transcribeResult = u"次の文"_s;
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    model.toggleRecording(false);
    settle();
    whisper->releaseCancel();
    settle();
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    ASSERT_TRUE(row(model, Model::whisper).pending);

    apple->finishResult = failure(RecognitionError{u"確定できませんでした。"_s});
    apple->release(); // the first take's recogniser answers now, with a failure
    settle();
    whisper->release();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_EQ(pastedTexts, QStringList{u"次の文"_s});
    EXPECT_EQ(row(model, Model::whisper).text, u"次の文"_s);
}

// Once the take's run has ended without stopping its decodings (comparison switched off
// in the settings while the take finishes, then cancelled), the failure of the pasted
// recogniser cannot put the fast recogniser's text on screen.
TEST_F(Comparison, ADecodingThatEndsAfterItsRunEndedWritesNothing)
{
    apple->finishResult = u"アップルの文"_s;
    whisper->transcribeResult = failure(RecognitionError{u"デコードに失敗しました。"_s});
    whisper->holding = true;
    AppModel& model = built();
    model.toggleRecording(true);
    ASSERT_TRUE(reaches(VoicePhase::recording));
    model.toggleRecording(false);
    settle();
    ASSERT_EQ(model.phase.get(), VoicePhase::finishing);
    ASSERT_TRUE(row(model, Model::whisper).pending);

    model.comparisonMode.set(false);
    model.cancelOperation();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    const QString transcript = model.transcript.get();
    const QString raw = model.rawTranscript.get();
    const QString status = model.status.get();
    whisper->release();
    after(core::seconds(1));
    EXPECT_EQ(model.transcript.get(), transcript);
    EXPECT_EQ(model.rawTranscript.get(), raw);
    EXPECT_EQ(model.status.get(), status);
    EXPECT_NE(model.status.get(), u"精度重視: デコードに失敗しました。 速さ重視の結果は比較欄に残しています。"_s);
}

TEST_F(Comparison, WithoutKeptSamplesEveryPendingRowSaysSo)
{
    apple->stopCaptureResult = std::nullopt;
    apple->captured.clear();
    apple->finishResult = u"アップルの文"_s;
    AppModel& model = dictate();
    EXPECT_EQ(row(model, Model::whisper).error, u"録音の音声を保持できなかったため、比較できません。"_s);
    EXPECT_EQ(model.status.get(),
              u"録音の音声を保持できなかったため、精度重視で認識できません。速さ重視の結果は比較欄に残しています。"_s);
    EXPECT_TRUE(pastedTexts.isEmpty());
}

} // namespace
