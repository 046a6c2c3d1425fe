#pragma once

#include "correction/CorrectionLearner.h"
#include "ui/AppModelPanels.h" // microphoneStatusSnapshot
#include "ui/DictionaryEntryPopover.h"
#include "ui/MainViewPresentation.h"

#include <QObject>

#include <functional>

namespace parlo {
class AppModel;
namespace platform {
class DesktopSettings;
}
} // namespace parlo

namespace parlo::ui {

class MainView;

// The model values the dictation screen shows.
MainViewState mainViewState(const AppModel& model);

// What the dictation screen asks of the rest of the program beyond the model's own
// operations: the shell opens the settings, the desktop grants permissions, and the
// model's text operations. Each may be empty; its controls then do nothing.
struct MainViewActions {
    std::function<void()> openSettings; // the window notification that opens the settings
    platform::DesktopSettings* desktopSettings = nullptr; // microphone and Accessibility pages
    std::function<void()> polishTypedText;
    std::function<void()> insertSampleText;
    std::function<void()> revertToOriginal;
    std::function<void(bool showOriginal)> copyResult;
    std::function<void()> clearTranscript;
    // After a hand edit: looks for a correction to learn once typing settles.
    std::function<void()> scheduleCorrectionCheck;
    std::function<void(const CorrectionLearner::Suggestion&, const QString& heard, const QString& written)>
        acceptCorrectionSuggestion;
    std::function<void()> dismissCorrectionSuggestion;
    DictionaryEntryPopover::AddEntry addDictionaryEntry;
};

// Keeps a dictation screen showing the model (one refresh per event-loop turn after any
// change) and turns the screen's intents into model operations. Owned by the view.
class MainViewBinding : public QObject {
    Q_OBJECT

public:
    MainViewBinding(MainView& view, AppModel& model, MainViewActions actions);

    // Shows the model's values now.
    void refresh();

    // A hand edit: written with the hand-edit baseline kept, then a correction check.
    static void writeHandEdit(AppModel& model, const QString& text, const std::function<void()>& scheduleCheck);

private:
    void connectIntents();

    MainView& view_;
    AppModel& model_;
    MainViewActions actions_;
};

} // namespace parlo::ui
