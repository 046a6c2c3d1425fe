#pragma once

#include "platform/languagemodel/LanguageModel.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishResult.h"
#include "polishing/PolishStyle.h"

#include <QString>
#include <QStringList>

#include <optional>

// The decisions of polishing one transcript, apart from running the model: whether a
// rule-based result answers at once, what a model run carries, and the result of each
// way a run ends. Pure functions.
namespace parlo::PolishPlan {

// What one polish call carries into its model run.
struct ModelRun {
    QString transcript; // the input, as given
    QString fallback; // the text used whenever the model's text is not
    QString spelled; // spaces around Japanese removed, screen spellings applied
    QString cleaned; // spelled without fillers
    QString instructions;
    QString prompt;
    QStringList protectedTerms; // vocabulary terms, then the screen hint words
    PolishStyle style = PolishStyle::clean;
    QString screenNote; // "画面の表記をN件反映しました。" or empty
    QString fallbackNote; // says whether the fallback added punctuation

    bool operator==(const ModelRun&) const = default;
};

struct Input {
    QString transcript;
    PolishStyle style = PolishStyle::clean;
    PolishContext context;
    bool usesModel = true; // the user's setting for the clean style
    // Why the model cannot be used now (its availability status), or nothing when it can.
    std::optional<QString> modelUnavailable;
};

// Either the result, given without the model, or the model run to start.
struct Decision {
    std::optional<PolishResult> result;
    ModelRun run; // meaningful only without a result

    bool usesModel() const { return !result.has_value(); }
};

// Decides, in order: verbatim, nothing left after fillers, the clean style with the
// model switched off, more than 1,000 characters, the model unavailable, a short
// sentence the rules can finish; otherwise the model runs.
Decision decide(const Input& input);

// The model's answer: accepted (trimmed, validated, widths matched) or rejected with
// the validator's reason.
PolishResult judgeAnswer(const ModelRun& run, const QString& answer);
PolishResult generationFailed(const ModelRun& run, const platform::LanguageModelError& error);
PolishResult timedOut(const ModelRun& run);
// `text` unchanged with "整文を中止しました".
PolishResult cancelled(const QString& text);

} // namespace parlo::PolishPlan
