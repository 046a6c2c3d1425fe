/*
 * Reads the application model into the comparison panel's snapshot and turns panel and card
 * requests into model operations. The lambdas hold the panel and the model by reference, so both
 * must still exist whenever a lambda runs.
 */
#include "ui/AppModelPanels.h"

#include "core/Observable.h"
#include "session/AppModel.h"

namespace parlo::ui {

ComparisonPanelSnapshot comparisonPanelSnapshot(const AppModel& model)
{
    ComparisonPanelSnapshot snapshot;
    const QList<ModelComparisonRow>& rows = model.comparisonRows.get();
    // Fills the snapshot's own container from the model's QList, element by element.
    snapshot.rows.assign(rows.begin(), rows.end());
    snapshot.note = model.comparisonNote.get();
    snapshot.transcript = model.transcript.get();
    snapshot.phase = model.phase.get();
    return snapshot;
}

void connectComparisonPanel(ComparisonPanel& panel, AppModel& model)
{
    auto refresh = [&panel, &model] { panel.setSnapshot(comparisonPanelSnapshot(model)); };
    // The coalescer is parented to the panel, so it is deleted with the panel and stops refreshing
    // then.
    auto* coalescer = new core::RefreshCoalescer(refresh, &panel);
    coalescer->watch(&model);
    // Shows the model's current values at once instead of waiting for the first change.
    refresh();
    QObject::connect(&panel, &ComparisonPanel::adoptRequested, &model,
                     [&model](SpeechRecognitionModel candidate) { model.adoptComparisonCandidate(candidate); });
}

void dismissCorrectionSuggestion(AppModel& model)
{
    const std::optional<CorrectionLearner::Suggestion> current = model.correctionSuggestion.get();
    if (!current)
        return;
    // The suggestion is recorded as answered before the check is scheduled, so that check already
    // sees it as answered.
    model.answeredCorrections.insert(*current);
    model.scheduleCorrectionCheck();
}

DictionaryEntryPopover::AddEntry addDictionaryEntryAction(AppModel& model)
{
    return [&model](const QString& reading, const QString& term, bool apply) {
        return model.addDictionaryEntry(reading, term, apply);
    };
}

} // namespace parlo::ui
