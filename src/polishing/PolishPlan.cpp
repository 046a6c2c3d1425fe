/*
 * Turns one polish request into either an immediate rule-based PolishResult or a ModelRun, and
 * turns each way a model run ends into a result. decide applies screen spellings and filler
 * removal once, chooses the fallback text, and tries the early answers in a fixed order before
 * building the prompt. judgeAnswer, generationFailed and timedOut then read that ModelRun, and use
 * run.fallback with run.fallbackNote whenever the model's text is not used. Notes start with the
 * screen note, which is empty when no spelling changed, except in the empty, over-length and
 * cancelled results.
 */
#include "polishing/PolishPlan.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Normalization.h"
#include "correction/JapanesePunctuation.h"
#include "correction/ScreenSpelling.h"
#include "correction/TextCleanup.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/TextPolisher.h"

namespace parlo::PolishPlan {

using core::Normalization::canonicallyEqual;

namespace {

// The text after screen spellings, how many changes were applied, and the hint words taken from
// those changes.
struct Spelling {
    QString text;
    qsizetype changes = 0;
    QStringList hintWords;
};

Spelling spellFromScreen(const QString& text, const PolishContext& context)
{
    const auto applied = ScreenSpelling::apply(text, context.screenText, context.dictionaryTerms);
    return {applied.text, applied.changes.size(), ScreenSpelling::hintWords(applied.changes)};
}

QString screenNote(const Spelling& spelling)
{
    // Example: 3 changes give "画面の表記を3件反映しました。".
    if (spelling.changes == 0)
        return {};
    return QStringLiteral("画面の表記を") + QString::number(spelling.changes) + QStringLiteral("件反映しました。");
}

struct Fallback {
    QString text;
    bool isCleaned = false; // the rules added nothing to the cleaned text
    QString note;
};

// The clean style falls back to the transcript with rule punctuation (spelled again,
// without counting those changes); the others to the cleaned text.
Fallback fallbackFor(const Input& input, const QString& cleaned)
{
    // Clean: rule punctuation is added to the raw transcript first, then spaces are removed,
    // screen spellings applied and fillers dropped. This spelling's change count is discarded.
    // Other styles use cleaned directly.
    const QString text = input.style == PolishStyle::clean
        ? TextPolisher::removeFillers(
              spellFromScreen(removeSpacesAroundJapanese(addJapanesePunctuation(input.transcript)), input.context).text)
        : cleaned;
    // Compared canonically, so a difference in Unicode normalization alone does not count as added
    // punctuation. The result picks the note.
    const bool isCleaned = canonicallyEqual(text, cleaned);
    return {text, isCleaned,
            isCleaned ? QStringLiteral("認識文を保持しています") : QStringLiteral("認識文に句読点だけ付けました")};
}

PolishResult verbatimResult(const Spelling& spelling, const QString& screen)
{
    // Verbatim never removes fillers or reaches the model.
    return {spelling.text, false,
            spelling.changes > 0 ? screen + QStringLiteral("そのまま入力します") : QStringLiteral("認識したまま入力します"),
            false};
}

// This note carries no screen note.
PolishResult overLengthResult(const Fallback& fallback)
{
    return {fallback.text, false,
            QStringLiteral("1,000文字を超えたためAI整文を省略しました。")
                + (fallback.isCleaned ? QStringLiteral("全文を保持しています") : QStringLiteral("全文に句読点だけ付けました")),
            false};
}

// The rules' ending for a short polite sentence, when the validator lets it stand.
std::optional<PolishResult> shortSentenceResult(const Input& input, const QString& spelled, const QString& cleaned,
                                                const QStringList& protectedTerms, const QString& screen)
{
    const auto finished = TextPolisher::punctuateShortSentence(cleaned, input.style, input.context);
    // Nothing when the rules cannot finish the sentence or the validator rejects the result. The
    // check runs against spelled, the same reference judgeAnswer uses.
    if (!finished || TextPolisher::validateOutput(spelled, *finished, protectedTerms, input.style))
        return std::nullopt;
    return PolishResult{*finished, false,
                        screen + QStringLiteral("短い文のため、端末内AIを使わずに文末の「。」だけ整えました"), true};
}

Decision answered(PolishResult result)
{
    // The run is left default-constructed, as Decision expects when a result is present.
    return {std::move(result), {}};
}

} // namespace

Decision decide(const Input& input)
{
    const QString& transcript = input.transcript;
    // Spaces are removed before screen spelling. This spelled text is the validator's reference
    // for the whole run.
    const Spelling spelling = spellFromScreen(removeSpacesAroundJapanese(transcript), input.context);
    const QString screen = screenNote(spelling);
    if (input.style == PolishStyle::verbatim)
        return answered(verbatimResult(spelling, screen));

    const QString cleaned = TextPolisher::removeFillers(spelling.text);
    if (cleaned.isEmpty())
        return answered({transcript, false, QStringLiteral("整える文章がありません"), false});

    const Fallback fallback = fallbackFor(input, cleaned);
    if (input.style == PolishStyle::clean && !input.usesModel) {
        return answered(
            {fallback.text, false,
             screen + QStringLiteral("端末内AIを使わずに句読点だけ整えました（AIでの整文は設定でオンにできます）"), true});
    }
    // Length is counted in graphemes of the raw transcript.
    if (core::Graphemes::count(transcript) > TextPolisher::longestModelTranscript)
        return answered(overLengthResult(fallback));
    if (input.modelUnavailable)
        return answered({cleaned, false, screen + QStringLiteral("簡易整形のみ：") + *input.modelUnavailable, false});

    // Dictionary terms first, then the hint words, matching the order ModelRun documents.
    const QStringList protectedTerms = input.context.dictionaryTerms + spelling.hintWords;
    if (auto shortSentence = shortSentenceResult(input, spelling.text, cleaned, protectedTerms, screen))
        return answered(std::move(*shortSentence));

    ModelRun run{
        transcript,
        fallback.text,
        spelling.text,
        cleaned,
        TextPolisher::instructions(input.style),
        TextPolisher::makePrompt(TextCleanup::applySpokenSelfCorrections(cleaned), input.context, spelling.hintWords),
        protectedTerms,
        input.style,
        screen,
        fallback.note,
    };
    return {std::nullopt, std::move(run)};
}

PolishResult judgeAnswer(const ModelRun& run, const QString& answer)
{
    // Trimmed before validation, so surrounding whitespace never trips the shape or opening
    // checks.
    const QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(answer);
    if (const auto reason = TextPolisher::validateOutput(run.spelled, trimmed, run.protectedTerms, run.style)) {
        return {run.fallback, false,
                run.screenNote + QStringLiteral("AI結果を採用しませんでした（") + *reason + QStringLiteral("）。")
                    + run.fallbackNote,
                false};
    }
    // Widths are matched to spelled only after validation has accepted the text.
    const QString final = TextPolisher::matchAlphanumericWidths(trimmed, run.spelled);
    // Even an unchanged answer is marked as coming from the model, with a "no change" note.
    if (canonicallyEqual(final, run.cleaned))
        return {final, true, run.screenNote + QStringLiteral("端末内AIで確認しました（変更なし）"), false};
    return {final, true,
            run.screenNote + QStringLiteral("端末内AIで「") + TextPolisher::styleLabel(run.style)
                + QStringLiteral("」に整えました"),
            false};
}

PolishResult generationFailed(const ModelRun& run, const platform::LanguageModelError& error)
{
    // The error label goes in brackets after the fallback note.
    return {run.fallback, false,
            run.screenNote + QStringLiteral("AI整文に失敗しました。") + run.fallbackNote + QStringLiteral("（")
                + generationErrorLabel(error) + QStringLiteral("）"),
            false};
}

PolishResult timedOut(const ModelRun& run)
{
    return {run.fallback, false, run.screenNote + QStringLiteral("AI整文が制限時間を超えたため、") + run.fallbackNote,
            false};
}

PolishResult cancelled(const QString& text)
{
    return {text, false, QStringLiteral("整文を中止しました"), false};
}

} // namespace parlo::PolishPlan
