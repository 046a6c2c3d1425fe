/*
 * Tests polishing of text typed into the box instead of dictated: dictionary correction, a
 * language model answer, mail formatting, the fallback without a model, ignoring blank input or a
 * busy phase, cancellation, the sample, copying and clearing. The TypedPolish fixture sends the
 * desktop's copyText into a list, and typed() builds a model with the transcript already set.
 * Tests queue answers, some delayed, on the fake language model, then move the fixture's clock
 * until the model returns to idle.
 */
#include "SessionFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using platform::FakeLanguageModel;

namespace {

const QString polishedStatus = u"文章を整えました。原文と見比べられます。"_s;
const QString uncheckedStatus = u"文章を確認できます。整文の状態をご確認ください。"_s;

struct TypedPolish : test::SessionFixture, ::testing::Test {
    // Every text handed to copyText, in order, so tests can tell whether a copy happened and what
    // it held.
    QStringList copied;

    TypedPolish()
    {
        desktop.copyText = [this](const QString& text) { copied.append(text); };
    }

    AppModel& typed(const QString& text)
    {
        AppModel& model = build();
        model.transcript.set(text);
        return model;
    }
};

TEST_F(TypedPolish, TheTypedTextIsCorrectedPolishedAndKeptForComparison)
{
    // The leading spaces and newline are kept exactly in rawTranscript and are brought back by
    // revertToOriginal.
    AppModel& model = typed(u"  ぱるろで議事録を書きます\n"_s);
    // The dictionary correction is applied before the model is asked, so the prompt already
    // contains the corrected term.
    model.dictionary.set(u"ぱるろ=Parlo"_s);
    model.cleanStyleUsesAI.set(true);
    // The answer takes two simulated seconds, which processingSeconds should report to within 0.1.
    languageModel->queue(FakeLanguageModel::Response::answer(u"Parloで議事録を書きます。"_s, core::seconds(2.0)));
    model.polishTypedText();
    // The phase and the in-progress status change within the call itself.
    EXPECT_EQ(model.phase.get(), VoicePhase::polishing);
    EXPECT_EQ(model.status.get(), u"このコンピューターで文章を整えています…"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"  ぱるろで議事録を書きます\n"_s);
    ASSERT_TRUE(reaches(VoicePhase::idle));

    ASSERT_EQ(languageModel->requests().size(), 1u);
    EXPECT_TRUE(languageModel->requests().front().prompt.contains(u"Parloで議事録を書きます"_s));
    EXPECT_EQ(model.transcript.get(), u"Parloで議事録を書きます。"_s);
    EXPECT_TRUE(model.lastUsedAI.get());
    EXPECT_EQ(model.status.get(), polishedStatus);
    ASSERT_TRUE(model.processingSeconds.get());
    EXPECT_NEAR(*model.processingSeconds.get(), 2.0, 0.1);

    // Back to exactly what was typed; the status stays.
    model.revertToOriginal();
    EXPECT_EQ(model.transcript.get(), u"  ぱるろで議事録を書きます\n"_s);
    EXPECT_FALSE(model.lastUsedAI.get());
    EXPECT_EQ(model.aiNote.get(), u"原文に戻しました。"_s);
    EXPECT_EQ(model.status.get(), polishedStatus);
}

TEST_F(TypedPolish, TheMailStyleIsFormattedAsAMail)
{
    AppModel& model = typed(u"明日の会議は午後4時からです"_s);
    EmailFormat format;
    format.opening = u"お世話になっております。"_s;
    format.signature = u"佐藤"_s;
    model.emailFormat.set(format);
    model.style.set(PolishStyle::email);
    languageModel->queue(FakeLanguageModel::Response::answer(u"明日の会議は午後4時からです。"_s));
    model.polishTypedText();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    settle();
    // The result is exactly the model's answer passed through the mail format, which here begins
    // with the configured opening line.
    EXPECT_EQ(model.transcript.get(), format.formatBody(u"明日の会議は午後4時からです。"_s, std::nullopt, true, true));
    EXPECT_TRUE(model.transcript.get().startsWith(u"お世話になっております。"_s));
}

TEST_F(TypedPolish, WithoutTheModelTheStatusAsksForACheck)
{
    // With no model available, the text is still processed, but the status asks the user to check
    // it.
    languageModel->setAvailable(false);
    AppModel& model = typed(u"明日の会議は午後4時からです"_s);
    model.style.set(PolishStyle::verbatim);
    model.polishTypedText();
    ASSERT_TRUE(reaches(VoicePhase::idle));
    EXPECT_FALSE(model.lastUsedAI.get());
    EXPECT_EQ(model.status.get(), uncheckedStatus);
}

TEST_F(TypedPolish, BlankTextOrABusyPhaseIsIgnored)
{
    // Text made only of spaces, a newline and an ideographic space counts as blank: no polish
    // starts and no original is stored.
    AppModel& model = typed(u" \n\u3000"_s);
    model.polishTypedText();
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.rawTranscript.get(), QString());

    // In a busy phase the request is dropped without a language model call.
    ASSERT_TRUE(enter(VoicePhase::recording));
    model.transcript.set(u"文章"_s);
    model.polishTypedText();
    settle();
    EXPECT_EQ(model.phase.get(), VoicePhase::recording);
    EXPECT_TRUE(languageModel->requests().empty());
}

TEST_F(TypedPolish, ACancelDropsTheLateResult)
{
    AppModel& model = typed(u"えーと明日の会議です"_s);
    model.cleanStyleUsesAI.set(true);
    // The fake answers even after a cancel, so this checks that the model itself ignores the late
    // result.
    languageModel->queue(FakeLanguageModel::Response::answer(u"明日の会議です。"_s, core::seconds(5.0)).ignoringCancellation());
    model.polishTypedText();
    after(core::seconds(1.0));
    model.cancelOperation();
    // Past the five-second answer, the typed text remains and no processing time is recorded.
    after(core::seconds(10.0));
    EXPECT_EQ(model.phase.get(), VoicePhase::idle);
    EXPECT_EQ(model.transcript.get(), u"えーと明日の会議です"_s);
    EXPECT_EQ(model.status.get(), u"処理を中止し、原文を残しました。"_s);
    EXPECT_FALSE(model.processingSeconds.get());
}

TEST_F(TypedPolish, TheSampleGoesOnlyIntoAnEmptyBox)
{
    const QString sample = u"えーと、明日の会議は午後3時、いや、午後4時からです。資料はCodexでまとめます。"_s;
    // A box that already holds text is left as it is.
    AppModel& model = typed(u"書きかけ"_s);
    model.insertSampleText();
    EXPECT_EQ(model.transcript.get(), u"書きかけ"_s);

    model.transcript.set({});
    model.insertSampleText();
    EXPECT_EQ(model.transcript.get(), sample);
    EXPECT_EQ(model.status.get(), u"例文です。「整える」で、マイクを使わずに試せます。"_s);
}

TEST_F(TypedPolish, CopyTakesWhatIsShownOnlyWhenIdle)
{
    const QString copiedStatus = u"コピーしました。入力欄で Ctrl+V を押してください。"_s;
    AppModel& model = typed(u"整えた文"_s);
    model.copyResult(true); // no original: the text itself
    EXPECT_EQ(copied, QStringList{u"整えた文"_s});
    EXPECT_EQ(model.status.get(), copiedStatus);

    // Once an original exists, copyResult(true) copies it, while visibleText(false) still shows
    // the polished text.
    model.rawTranscript.set(u"原文"_s);
    EXPECT_EQ(model.visibleText(false), u"整えた文"_s);
    model.copyResult(true);
    EXPECT_EQ(copied.last(), u"原文"_s);

    const QString shown = model.transcript.get();
    // While recording, copying does nothing: no new entry and the status is unchanged.
    ASSERT_TRUE(enter(VoicePhase::recording));
    model.transcript.set(shown);
    model.showShellNotice(u"録音中"_s);
    model.copyResult(false);
    EXPECT_EQ(copied.size(), 2);
    EXPECT_EQ(model.status.get(), u"録音中"_s);
}

TEST_F(TypedPolish, ClearingEmptiesTheResultOrOnlyTheComparisonWhenBusy)
{
    AppModel& model = typed(u"文"_s);
    // A result on screen, put there after the phase was reached (starting a take
    // replaces it).
    const auto showResult = [&] {
        model.transcript.set(u"文"_s);
        model.rawTranscript.set(u"原文"_s);
        model.aiNote.set(u"注"_s);
        model.processingSeconds.set(1.5);
        model.lastUsedAI.set(true);
        model.lastRecognitionModel.set(SpeechRecognitionModel::apple);
        model.comparisonRows.set({ModelComparisonRow{}});
        model.comparisonNote.set(u"比較"_s);
    };

    // While busy, clearing removes only the model comparison and leaves the text and its original.
    ASSERT_TRUE(enter(VoicePhase::recording));
    showResult();
    model.clearResult();
    EXPECT_TRUE(model.comparisonRows.get().isEmpty());
    EXPECT_EQ(model.comparisonNote.get(), QString());
    EXPECT_EQ(model.transcript.get(), u"文"_s);
    EXPECT_EQ(model.rawTranscript.get(), u"原文"_s);

    // When idle, clearing empties the text, the original, the note, the timing and the flags of
    // the last result.
    ASSERT_TRUE(enter(VoicePhase::idle));
    showResult();
    model.clearResult();
    EXPECT_EQ(model.transcript.get(), QString());
    EXPECT_EQ(model.rawTranscript.get(), QString());
    EXPECT_EQ(model.aiNote.get(), QString());
    EXPECT_FALSE(model.processingSeconds.get());
    EXPECT_FALSE(model.lastUsedAI.get());
    EXPECT_FALSE(model.lastRecognitionModel.get());
}

} // namespace
