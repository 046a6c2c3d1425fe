#pragma once

#include "ui/ComparisonPanel.h"
#include "ui/DictionaryEntryPopover.h"

namespace parlo {
class AppModel;
}

namespace parlo::ui {

// The shared panels' requests over the application model (the dictation screen's own
// binding covers the microphone view and shows the card and the form). Main thread
// only; the model outlives the panels.

ComparisonPanelSnapshot comparisonPanelSnapshot(const AppModel& model);

// The comparison panel follows the model's comparison rows, transcript and phase (once
// per event-loop turn after a change, for the panel's life), and adopts a row through
// the model.
void connectComparisonPanel(ComparisonPanel& panel, AppModel& model);

// The correction card's "今回は不要": the model's current suggestion counts as answered
// and the model checks again, which hides it. Nothing without a suggestion.
void dismissCorrectionSuggestion(AppModel& model);

// The model's addDictionaryEntry, for the dictionary entry form.
DictionaryEntryPopover::AddEntry addDictionaryEntryAction(AppModel& model);

} // namespace parlo::ui
