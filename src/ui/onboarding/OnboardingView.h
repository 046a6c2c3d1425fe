#pragma once

#include "core/Cancellation.h"
#include "platform/desktop/DesktopSession.h"
#include "session/OnboardingStep.h"
#include "ui/shared/Announcer.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace parlo::platform {
class DesktopSettings;
}

namespace parlo::core {
class RefreshCoalescer;
}

namespace parlo::ui {

class OnboardingModel;
class OnboardingPage;
class StepDots;

// The content of the first-run guide window: a progress bar, the current step's page
// and a navigation bar. It starts on the first step. While a permission page shows it
// polls the permissions every second and refreshes the model when they changed; each
// step change is announced to screen readers; Return acts as the primary button. The
// window around it (and what closing it records) belongs to the shell: `close` closes
// that window. `session`: the kind of desktop session, which decides what the try-it
// page says the recording key reaches. Main thread only.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 580;
    static constexpr int fixedHeight = 560;
    static constexpr double pollSeconds = 1.0;

    OnboardingView(OnboardingModel& model, platform::DesktopSettings& settings, platform::DesktopSessionKind session,
                   std::function<void()> close, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // Replaces the screen-reader announcer (tests record what is announced).
    void setAnnouncer(std::unique_ptr<Announcer> announcer);

    qsizetype index() const { return index_; }
    OnboardingStep currentStep() const;
    // The Whisper download still needed, worked out when the step began.
    const std::optional<QString>& pendingDownload() const { return pendingDownload_; }
    OnboardingPage* page() const { return page_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* counterLabel() const { return counter_; }
    int highlightedDots() const;
    QPushButton* laterButton() const { return later_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* primaryButton() const { return primary_; }

    void goForward();
    void goBack();
    // The primary button: forward, or `close` on the last page.
    void performPrimaryAction();
    // Picks up permissions granted while Parlo was in the background.
    void applicationBecameActive();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeProgressBar();
    QWidget* makeNavigationBar();
    void moveTo(qsizetype index);
    void showStep();
    void startStepTask();
    void stopStepTask();
    void refresh();
    void applyColours();

    OnboardingModel& model_;
    platform::DesktopSettings& desktop_;
    platform::DesktopSessionKind session_;
    std::function<void()> close_;
    std::unique_ptr<Announcer> announcer_;
    core::RefreshCoalescer* refresher_;

    qsizetype index_ = 0;
    std::optional<QString> pendingDownload_;
    core::CancellationSource stepTask_;
    bool taskRunning_ = false;

    QWidget* progressBar_ = nullptr;
    QWidget* navigationBar_ = nullptr;
    StepDots* dots_ = nullptr;
    QLabel* counter_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* pageColumn_ = nullptr;
    QLabel* title_ = nullptr;
    OnboardingPage* page_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* primary_ = nullptr;
};

} // namespace parlo::ui
