#pragma once

#include "ui/mainwindow/MainViewPresentation.h"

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

// What the dictation screen asks of the shell and the desktop; the model's own
// operations it calls directly. Each may be empty; its controls then do nothing.
struct MainViewActions {
    std::function<void()> openSettings; // the window notification that opens the settings
    platform::DesktopSettings* desktopSettings = nullptr; // microphone and Accessibility pages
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
    static void writeHandEdit(AppModel& model, const QString& text);

private:
    void connectIntents();

    MainView& view_;
    AppModel& model_;
    MainViewActions actions_;
};

} // namespace parlo::ui
