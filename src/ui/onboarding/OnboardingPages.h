#pragma once

#include "platform/desktop/DesktopSession.h"
#include "session/OnboardingStep.h"
#include "ui/onboarding/OnboardingModel.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace parlo::platform {
class DesktopSettings;
}

namespace parlo::ui {

class ParloCard;
class PhaseIndicator;
class SelectableText;
class StyledLabel;
class SymbolView;

// A page of the first-run guide: the content under the step's title. The guide builds a
// page afresh for every step and hands it the model's state at every change.
class OnboardingPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // `pendingDownload`: the Whisper download still needed ("1.1GB"), if any.
    virtual void refresh(const OnboardingModelState& state, const std::optional<QString>& pendingDownload) {}
};

// The first page: what Parlo does and the steps ahead.
class OnboardingWelcomePage : public OnboardingPage {
    Q_OBJECT

public:
    explicit OnboardingWelcomePage(QWidget* parent = nullptr);

    // The step titles of the overview, in order.
    QStringList overviewTitles() const;

private:
    QList<StyledLabel*> overviewTitles_;
};

// The status card of a permission page: a symbol, the permission's name and its state.
class PermissionBadge : public QWidget {
    Q_OBJECT

public:
    explicit PermissionBadge(const QString& label, QWidget* parent = nullptr);

    void setState(bool granted);
    StyledLabel* stateLabel() const { return state_; }

private:
    QString label_;
    SymbolView* symbol_;
    StyledLabel* state_;
};

// The microphone page and the accessibility page. The accessibility page's settings
// button exists only where the desktop has a known settings page, and "文字入力を許可"
// only where the desktop has a trust prompt.
class OnboardingPermissionPage : public OnboardingPage {
    Q_OBJECT

public:
    // `step`: microphone or accessibility.
    OnboardingPermissionPage(OnboardingStep step, OnboardingModel& model, platform::DesktopSettings& settings,
                             QWidget* parent = nullptr);

    void refresh(const OnboardingModelState& state, const std::optional<QString>& pendingDownload) override;

    PermissionBadge* badge() const { return badge_; }
    // The shown ending's widgets; a button is null when this page has none.
    QWidget* grantedNote() const { return granted_; }
    QPushButton* requestButton() const { return request_; }
    QPushButton* settingsButton() const { return settings_; }
    // Shown once the settings button's program did not start.
    StyledLabel* settingsFailureNote() const { return settingsFailure_; }

private:
    void addStatus(QVBoxLayout* column, const QString& label);
    void buildMicrophone();
    void buildAccessibility();
    QPushButton* settingsButton(QWidget* parent);
    void requestMicrophone();

    OnboardingStep step_;
    OnboardingModel& model_;
    platform::DesktopSettings& desktop_;
    PermissionBadge* badge_ = nullptr;
    QWidget* granted_ = nullptr;
    QWidget* ask_ = nullptr; // the request part: buttons and their caption
    QPushButton* request_ = nullptr;
    QPushButton* settings_ = nullptr;
    StyledLabel* settingsFailure_ = nullptr;
};

// The last page: the recording key, a try inside the guide and its result. In a Wayland
// session it says that the key and the paste reach only X11 windows.
class OnboardingTryItPage : public OnboardingPage {
    Q_OBJECT

public:
    OnboardingTryItPage(OnboardingModel& model, platform::DesktopSessionKind session, QWidget* parent = nullptr);

    void refresh(const OnboardingModelState& state, const std::optional<QString>& pendingDownload) override;

    QWidget* keySummary() const { return summary_; }
    QPushButton* recordButton() const { return record_; }
    QPushButton* sampleButton() const { return sample_; }
    // Why "例文で試す" is off while Parlo's own box holds other text; hidden otherwise.
    StyledLabel* sampleNote() const { return sampleNote_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* prepareButton() const { return prepare_; }
    PhaseIndicator* phaseIndicator() const { return indicator_; }
    StyledLabel* statusLabel() const { return status_; }
    SelectableText* result() const { return result_; }
    StyledLabel* downloadNote() const { return downloadNote_; }
    // Null outside a Wayland session.
    StyledLabel* waylandNote() const { return waylandNote_; }

private:
    void trySample();

    OnboardingModel& model_;
    QWidget* summary_;
    StyledLabel* shortcut_;
    StyledLabel* hint_;
    QPushButton* record_;
    QPushButton* sample_;
    StyledLabel* sampleNote_;
    QPushButton* clear_;
    PhaseIndicator* indicator_;
    StyledLabel* status_;
    SelectableText* result_;
    QPushButton* prepare_;
    StyledLabel* downloadNote_;
    StyledLabel* waylandNote_ = nullptr;
};

} // namespace parlo::ui
