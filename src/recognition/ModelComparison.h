#pragma once

#include "platform/settings/SettingsStore.h"
#include "recognition/SpeechRecognitionModel.h"

#include <QString>

#include <map>
#include <optional>

namespace parlo {

// The result of decoding one take with one recogniser in two-recogniser mode. Exactly
// one of `text` and `error` is set.
struct ComparisonOutcome {
    SpeechRecognitionModel model = SpeechRecognitionModel::apple;
    std::optional<QString> text;
    std::optional<QString> error; // Japanese failure text
    double seconds = 0; // from the start of the decoding task to its end; 0 when not prepared

    bool operator==(const ComparisonOutcome&) const = default;
};

// One line of the comparison panel, identified by its model.
struct ModelComparisonRow {
    SpeechRecognitionModel model = SpeechRecognitionModel::apple;
    QString text; // empty while pending or after a failure
    std::optional<double> seconds; // none while pending
    std::optional<QString> error;
    bool isPasted = false; // the selected model's row, whose text is delivered
    bool isAdopted = false; // the user adopted this row's text instead
    bool pending = false;
    std::optional<int> difference; // from the base text; none while pending or after a failure

    bool operator==(const ModelComparisonRow&) const = default;
};

// The user's running record of comparison mode, stored under "comparisonTally".
struct ComparisonTally {
    std::map<SpeechRecognitionModel, int> votes; // a model without votes has no entry
    int identical = 0;
    int comparisons = 0;

    // Never fails: a missing or malformed dictionary gives an empty tally.
    static ComparisonTally load(const platform::SettingsStore& settings);
    void save(platform::SettingsStore& settings) const;
    void addVote(SpeechRecognitionModel model);
    void removeVote(SpeechRecognitionModel model);
    // 速さ重視 3 / 精度重視 5（比較 8回、全部同じ 2回）
    QString summary() const;

    bool operator==(const ComparisonTally&) const = default;
};

// How far apart two recognised texts are, ignoring width, spacing, punctuation and
// symbols. Pure functions.
namespace ModelComparison {

// NFKC, then without white space, newlines, punctuation (P*) and symbols (S*).
QString normalized(const QString& text);
// The edit distance of the normalised forms, counted in scalars.
int difference(const QString& a, const QString& b);

} // namespace ModelComparison
} // namespace parlo
