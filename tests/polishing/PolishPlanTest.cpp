/*
 * Checks PolishPlan::decide, which chooses between a finished PolishResult and a model run for a
 * transcript, and the results built when a run times out or is cancelled. Each input gives the
 * transcript, style, context, whether the model is enabled and an optional unavailability message.
 * A decision with no result carries a ModelRun holding the texts, terms, notes, instructions,
 * prompt and fallback that the model step and its fallback use.
 */
#include "PolishTestSupport.h"
#include "correction/JapanesePunctuation.h"
#include "polishing/PolishPlan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;
using PolishPlan::Decision;
using PolishPlan::ModelRun;

namespace {

// A transcript the short-sentence rule leaves to the model.
const QString spoken = u"明日の会議は10時からです資料を準備してください"_s;
// Passed as the unavailability message only for rows whose available flag is false.
const QString unavailable = u"端末内AIを利用できません。簡易整形を使います"_s;

// Context holding only screen text, whose spellings the plan applies to the transcript.
PolishContext screen(const QString& text)
{
    PolishContext context;
    context.screenText = text;
    return context;
}

PolishContext terms(const QStringList& dictionaryTerms)
{
    PolishContext context;
    context.dictionaryTerms = dictionaryTerms;
    return context;
}

TEST(PolishPlan, DecisionsInOrder)
{
    const QString over = spoken.repeated(42); // 1,008 characters
    // Fallback for the long transcript, with punctuation added and fillers removed. The assertion
    // ensures it differs from the raw text, so the two length rows can tell the results apart.
    const QString overPunctuated = TextPolisher::removeFillers(addJapanesePunctuation(over));
    ASSERT_NE(overPunctuated, over);
    const QString punctuatedFallback = TextPolisher::removeFillers(addJapanesePunctuation(spoken));
    struct Row {
        const char* name;
        QString transcript;
        PolishStyle style;
        PolishContext context;
        bool usesModel;
        bool available;
        std::optional<PolishResult> result; // nothing: the model runs
        QString modelFallback;
    };
    // Rows follow the order of the checks: verbatim first, then filler-only, the model setting for
    // clean, the 1,000-character limit, availability, and the short-sentence rule that only the
    // clean style has. Each row's name says which check wins.
    const Row rows[] = {
        {"verbatim, even when only fillers", u"えーと、"_s, PolishStyle::verbatim, {}, true, true,
         PolishResult{u"えーと、"_s, false, u"認識したまま入力します"_s, false}, {}},
        {"verbatim with screen spellings", u"github を開く"_s, PolishStyle::verbatim, screen(u"GitHub"_s), true, true,
         PolishResult{u"GitHubを開く"_s, false, u"画面の表記を1件反映しました。そのまま入力します"_s, false}, {}},
        {"only fillers, before the model setting", u"えーと、"_s, PolishStyle::clean, {}, false, false,
         PolishResult{u"えーと、"_s, false, u"整える文章がありません"_s, false}, {}},
        {"clean without the model, before the length", over, PolishStyle::clean, {}, false, true,
         PolishResult{overPunctuated, false,
                      u"端末内AIを使わずに句読点だけ整えました（AIでの整文は設定でオンにできます）"_s, true},
         {}},
        {"email ignores the model setting", spoken, PolishStyle::email, {}, false, true, std::nullopt, spoken},
        {"length before availability", over, PolishStyle::email, {}, true, false,
         PolishResult{over, false, u"1,000文字を超えたためAI整文を省略しました。全文を保持しています"_s, false}, {}},
        {"length, clean style punctuated", over, PolishStyle::clean, {}, true, true,
         PolishResult{overPunctuated, false,
                      u"1,000文字を超えたためAI整文を省略しました。全文に句読点だけ付けました"_s, false},
         {}},
        {"availability before the short sentence", u"えーと、わかりました"_s, PolishStyle::clean, {}, true, false,
         PolishResult{u"わかりました"_s, false, u"簡易整形のみ："_s + unavailable, false}, {}},
        {"short sentence", u"えーと、わかりました"_s, PolishStyle::clean, {}, true, true,
         PolishResult{u"わかりました。"_s, false, u"短い文のため、端末内AIを使わずに文末の「。」だけ整えました"_s, true},
         {}},
        {"short sentence the validator rejects", u"えーと、わかりました"_s, PolishStyle::clean, terms({u"えーと"_s}),
         true, true, std::nullopt, u"わかりました。"_s},
        {"short sentences only in the clean style", u"わかりました"_s, PolishStyle::email, {}, true, true, std::nullopt,
         u"わかりました"_s},
        {"model", spoken, PolishStyle::clean, {}, true, true, std::nullopt, punctuatedFallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A nullopt message means the model is available.
        const Decision decision = PolishPlan::decide(
            {row.transcript, row.style, row.context, row.usesModel,
             row.available ? std::nullopt : std::optional<QString>(unavailable)});
        EXPECT_EQ(decision.result, row.result);
        // The fallback is compared only when the model would run, since the run's fields matter
        // only then.
        if (!row.result) {
            EXPECT_EQ(decision.run.fallback, row.modelFallback);
        }
    }
}

TEST(PolishPlan, ModelRunCarriesSpellingsTermsAndNotes)
{
    PolishContext context = screen(u"Open GitHub now"_s);
    context.dictionaryTerms = {u"Parlo"_s};
    const QString transcript = u"えーと、github の"_s + spoken;
    const Decision decision = PolishPlan::decide({transcript, PolishStyle::clean, context, true, std::nullopt});
    ASSERT_TRUE(decision.usesModel());
    const ModelRun& run = decision.run;
    EXPECT_EQ(run.transcript, transcript);
    // The screen spelling GitHub replaces github and drops the following space, while the filler
    // stays until the cleaned text.
    EXPECT_EQ(run.spelled, u"えーと、GitHubの"_s + spoken);
    EXPECT_EQ(run.cleaned, u"GitHubの"_s + spoken);
    // Dictionary terms come first, followed by spellings taken from the screen.
    EXPECT_EQ(run.protectedTerms, (QStringList{u"Parlo"_s, u"GitHub"_s}));
    EXPECT_EQ(run.screenNote, u"画面の表記を1件反映しました。"_s);
    EXPECT_EQ(run.fallbackNote, u"認識文に句読点だけ付けました"_s);
    EXPECT_EQ(run.instructions, TextPolisher::instructions(PolishStyle::clean));
    EXPECT_EQ(run.prompt, TextPolisher::makePrompt(run.cleaned, context, {u"GitHub"_s}));

    // The timeout note joins the screen note, a fixed timeout clause and the fallback note's
    // wording.
    EXPECT_EQ(PolishPlan::timedOut(run).note, u"画面の表記を1件反映しました。AI整文が制限時間を超えたため、認識文に句読点だけ付けました"_s);
    // Cancellation keeps the fallback text but replaces the screen note with a plain cancellation
    // note.
    EXPECT_EQ(PolishPlan::cancelled(run.fallback), (PolishResult{run.fallback, false, u"整文を中止しました"_s, false}));
}

} // namespace
