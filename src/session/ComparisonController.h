#pragma once

#include "audio/OperationFailure.h"
#include "core/Task.h"
#include "polishing/PolishContext.h"
#include "polishing/PolishStyle.h"
#include "recognition/ModelComparison.h"
#include "recognition/SpeechRecognitionModel.h"
#include "vocabulary/Vocabulary.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace parlo {

class AppModel;
class DictationEngine;
class Run;
class RunIdentity;
class SettingsPersistence;
class TextPolisher;

// The decodings of a take by the other recogniser(s), by recogniser.
using ComparisonTasks = std::map<SpeechRecognitionModel, core::TaskHandle<ComparisonOutcome>>;

// The comparison of recognisers: the rows of a take as each decoding ends, the tally of
// comparisons and votes, and the adoption of another recogniser's text.
//
// Owned by the model and used on its thread only; it writes the model's comparison fields.
// Re-polishing an adopted text is a run of the model's run identity.
class ComparisonController {
public:
    ComparisonController(AppModel& model, RunIdentity& run, SettingsPersistence& settings, DictationEngine& engine,
                         TextPolisher& polisher);
    ComparisonController(const ComparisonController&) = delete;
    ComparisonController& operator=(const ComparisonController&) = delete;

    // Switches comparison mode off, saying why.
    void turnOffComparisonMode(const QString& prefix);
    // The rows of the last take leave the screen; outcomes still arriving for it are dropped.
    void forgetTake();
    // An adopted text is being polished again: the current run is that adoption's (a
    // cancel, asked before it ends the run, leaves the rows alone meanwhile).
    bool adoptInFlight() const;
    // The context the take was polished in, for polishing an adopted text again.
    void rememberPolishContext(const PolishContext& context) { polishContext_ = context; }

    // The other recogniser(s) of a take decoding the handed-over samples.
    QCoro::Task<ComparisonTasks> startExtraRecognitions(std::vector<float> samples, SpeechRecognitionModel pasted);
    // Fills the rows of the take and returns the text to deliver (the pasted recogniser's);
    // a failure of the pasted recogniser carries the message to show.
    QCoro::Task<OperationResult<QString>> runComparisonStep(QString text, std::vector<float> samples,
                                                            SpeechRecognitionModel pasted, Vocabulary vocabulary,
                                                            QUuid sessionID, std::optional<ComparisonTasks> tasks,
                                                            double seconds, core::CancelToken token);
    // The row's "採用" button (see AppModel).
    void adoptComparisonCandidate(SpeechRecognitionModel model);

private:
    // A recognised text as the rows show it: vocabulary, readings, spaces, trimmed.
    static QString comparisonText(const QString& text, const Vocabulary& vocabulary);
    void showComparisonOutcomes(const ComparisonTasks& tasks, const Vocabulary& vocabulary);
    QString keepAppleTextAfterFailure(const QString& appleText, const Vocabulary& vocabulary);
    void applyComparisonOutcome(const ComparisonOutcome& outcome, const Vocabulary& vocabulary);
    void startAdoptedRepolish(const QString& text, const QString& message, const QString& tallyText);
    QCoro::Task<void> repolishAdoptedCandidate(QString text, PolishStyle style, PolishContext context, bool usesModel,
                                               Run adoption, QString message, QString tallyText,
                                               core::CancelToken token);
    void castComparisonVote(SpeechRecognitionModel model);

    AppModel& model_;
    RunIdentity& run_;
    SettingsPersistence& settings_;
    DictationEngine& engine_;
    TextPolisher& polisher_;
    QUuid shownTake_ = QUuid::createUuid(); // the run whose rows are shown
    std::optional<SpeechRecognitionModel> vote_;
    std::optional<PolishContext> polishContext_;
    QUuid adoption_; // the run of the last re-polish of an adopted text
    bool takeCounted_ = false; // the rows of this take were counted in the tally
};

} // namespace parlo
