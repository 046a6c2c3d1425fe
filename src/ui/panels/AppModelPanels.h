#pragma once

#include "ui/panels/ComparisonPanel.h"
#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/panels/MicrophoneStatus.h"

namespace parlo {
class AppModel;
}

namespace parlo::ui {

class CorrectionSuggestionCard;
class MicrophoneStatusView;

// The shared panels over the application model: what each reads of it, and the
// connections that keep a panel showing the model and send its requests to the model
// for as long as the panel lives. Main thread only; the model outlives the panels.

MicrophoneStatusSnapshot microphoneStatusSnapshot(const AppModel& model);
ComparisonPanelSnapshot comparisonPanelSnapshot(const AppModel& model);

// The microphone view follows the model's microphones and phase, reads the level from
// the model's latest reading, and chooses devices and opens the sound settings through
// the model.
void connectMicrophoneStatus(MicrophoneStatusView& view, AppModel& model);

// The comparison panel follows the model's comparison rows, transcript and phase, and
// adopts a row through the model.
void connectComparisonPanel(ComparisonPanel& panel, AppModel& model);

// The card's "覚える" registers the pair through the model; "今回は不要" marks the model's
// current suggestion as answered and lets the model check again (which hides it).
// Showing and hiding the card is its owner's, by the model's correction suggestion.
void connectCorrectionSuggestionCard(CorrectionSuggestionCard& card, AppModel& model);
// "今回は不要" alone: the model's current suggestion counts as answered and the model
// checks again, which hides it. Nothing without a suggestion.
void dismissCorrectionSuggestion(AppModel& model);

// The model's addDictionaryEntry, for the dictionary entry form.
DictionaryEntryPopover::AddEntry addDictionaryEntryAction(AppModel& model);
// The form follows the model's phase.
void connectDictionaryEntryPopover(DictionaryEntryPopover& popover, AppModel& model);

} // namespace parlo::ui
