/*
 * Ties the shared panels to `AppModel`. The snapshot functions copy out of the model's observable
 * values, and out of its derived getters, everything a panel shows. Each `connect…` function does
 * two things. It installs a follower that reapplies a fresh snapshot once per event-loop turn
 * after model changes. It also makes Qt connections that send the panel's signals to model
 * methods, with the model as context. Every lambda captures the model by reference, so the model
 * must outlive the panels.
 */
#include "ui/panels/AppModelPanels.h"

#include "core/Observable.h"
#include "session/AppModel.h"
#include "ui/panels/CorrectionSuggestionCard.h"
#include "ui/panels/MicrophoneStatusView.h"

namespace parlo::ui {

namespace {

// Refreshes `widget` from the model once per turn of the event loop after any change,
// for the widget's life.
template<typename W, typename Refresh>
void follow(W& widget, AppModel& model, Refresh refresh)
{
    // The coalescer is parented to the widget, so it is deleted with it and its callback, which
    // holds the widget by reference, never runs after the widget is gone.
    auto* coalescer = new core::RefreshCoalescer([&widget, refresh] { refresh(widget); }, &widget);
    coalescer->watch(&model);
    // The first refresh runs at once, so the widget shows the model's current state before any
    // change arrives.
    refresh(widget);
}

} // namespace

MicrophoneStatusSnapshot microphoneStatusSnapshot(const AppModel& model)
{
    MicrophoneStatusSnapshot snapshot;
    snapshot.phase = model.phase.get();
    snapshot.microphoneReading = model.microphoneReading.get();
    snapshot.preferredMicrophone = model.preferredMicrophone.get();
    snapshot.defaultMicrophone = model.defaultMicrophone.get();
    snapshot.inputDeviceUID = model.inputDeviceUID.get();
    snapshot.inputDeviceName = model.inputDeviceName.get();
    const QList<MicrophoneDeviceOption>& devices = model.inputDevices.get();
    // Copied into a `std::vector` so the snapshot is detached from the model and whole snapshots
    // compare with `==`.
    snapshot.inputDevices.assign(devices.begin(), devices.end());
    // These three come from model methods rather than observables; they are recomputed at every
    // refresh.
    snapshot.missingMicrophoneNote = model.missingMicrophoneNote();
    snapshot.inputWasQuiet = model.inputWasQuiet();
    snapshot.builtInMicrophoneOption = model.builtInMicrophoneOption();
    return snapshot;
}

ComparisonPanelSnapshot comparisonPanelSnapshot(const AppModel& model)
{
    ComparisonPanelSnapshot snapshot;
    const QList<ModelComparisonRow>& rows = model.comparisonRows.get();
    snapshot.rows.assign(rows.begin(), rows.end());
    snapshot.note = model.comparisonNote.get();
    snapshot.transcript = model.transcript.get();
    snapshot.phase = model.phase.get();
    return snapshot;
}

void connectMicrophoneStatus(MicrophoneStatusView& view, AppModel& model)
{
    // The level is pulled on demand through this source rather than pushed through snapshots.
    view.setReadingSource([&model] { return model.microphoneReading.get(); });
    follow(view, model, [&model](MicrophoneStatusView& v) {
        MicrophoneStatusSnapshot snapshot = microphoneStatusSnapshot(model);
        // The snapshot is applied only when it differs, so model changes that leave the microphone
        // state equal do not reset the view.
        if (!(snapshot == v.snapshot()))
            v.setSnapshot(snapshot);
    });
    QObject::connect(&view, &MicrophoneStatusView::inputDeviceSelected, &model,
                     [&model](const QString& uid) { model.selectInputDevice(uid); });
    QObject::connect(&view, &MicrophoneStatusView::soundInputSettingsRequested, &model,
                     [&model] { model.openSoundInputSettings(); });
}

void connectComparisonPanel(ComparisonPanel& panel, AppModel& model)
{
    // The panel gets every snapshot; its `setSnapshot` reuses the row views itself.
    follow(panel, model, [&model](ComparisonPanel& p) { p.setSnapshot(comparisonPanelSnapshot(model)); });
    // The model is the connection's context, so the connection is dropped if the model is
    // destroyed first.
    QObject::connect(&panel, &ComparisonPanel::adoptRequested, &model,
                     [&model](SpeechRecognitionModel candidate) { model.adoptComparisonCandidate(candidate); });
}

void connectCorrectionSuggestionCard(CorrectionSuggestionCard& card, AppModel& model)
{
    QObject::connect(&card, &CorrectionSuggestionCard::acceptRequested, &model,
                     [&model](const CorrectionLearner::Suggestion& suggestion, const QString& heard,
                              const QString& written) { model.acceptCorrectionSuggestion(suggestion, heard, written); });
    // The dismissal goes through `dismissCorrectionSuggestion`, the same path callers without a
    // card use.
    QObject::connect(&card, &CorrectionSuggestionCard::dismissRequested, &model,
                     [&model] { dismissCorrectionSuggestion(model); });
}

void dismissCorrectionSuggestion(AppModel& model)
{
    model.dismissCorrectionSuggestion();
}

DictionaryEntryPopover::AddEntry addDictionaryEntryAction(AppModel& model)
{
    // The returned function keeps a reference to `model` and must not be called after the model is
    // gone.
    return [&model](const QString& reading, const QString& term, bool apply) {
        return model.addDictionaryEntry(reading, term, apply);
    };
}

void connectDictionaryEntryPopover(DictionaryEntryPopover& popover, AppModel& model)
{
    follow(popover, model, [&model](DictionaryEntryPopover& p) {
        // The phase is set only when it changed, so unrelated model changes do not touch the form.
        if (p.phase() != model.phase.get())
            p.setPhase(model.phase.get());
    });
}

} // namespace parlo::ui
