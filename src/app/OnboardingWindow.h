#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace parlo {
class AppModel;
}

namespace parlo::platform {
class DesktopSettings;
class SettingsStore;
}

namespace parlo::ui {
class OnboardingModel;
class OnboardingView;
}

namespace parlo::app {

// The first launch step of the guide: asks the first-run gate whether the guide is due
// and, when it is, leaves the microphone request to the guide. Run late in launching,
// with whether settings of earlier use existed before the model loaded them; show the
// guide (OnboardingWindow::show) once the main window is up when it answers true.
bool prepareGuideAtLaunch(AppModel& model, platform::SettingsStore& defaults, bool hadPriorSettings);

// The window of the first-run guide, owned by the shell. `show` builds it when there is
// none (580 × 560, not resizable, centred) and brings it to the front. However it
// closes (its buttons or the window's close button), the guide is recorded as completed,
// the model's microphone request is no longer deferred, and the window is dropped, so
// that the next `show` builds a fresh one. Main thread only; the model, settings and
// desktop must outlive it.
class OnboardingWindow : public QObject {
    Q_OBJECT

public:
    OnboardingWindow(AppModel& model, platform::SettingsStore& defaults, platform::DesktopSettings& desktop,
                     QObject* parent = nullptr);
    ~OnboardingWindow() override;

    // Opens the guide (also when the settings ask for it again).
    void show();
    // Closes the guide the way its own buttons do.
    void close();

    // The open window; nothing while none is open.
    QWidget* window() const { return window_; }
    ui::OnboardingView* view() const;

    // The model side the guide reads (the same object for every window).
    ui::OnboardingModel& onboardingModel() const { return *adapter_; }

signals:
    // After a guide window closed and the guide was recorded as completed.
    void closed();

private:
    void windowClosed();

    AppModel& model_;
    platform::SettingsStore& defaults_;
    platform::DesktopSettings& desktop_;
    std::unique_ptr<ui::OnboardingModel> adapter_;
    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> closing_; // closed windows waiting to be deleted
};

} // namespace parlo::app
