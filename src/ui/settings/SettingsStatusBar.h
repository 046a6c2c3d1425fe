#pragma once

#include "ui/settings/SettingsPresentation.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace parlo::ui {

class ClampedText;
class PhaseIndicator;

// The bar under the settings page: the phase mark, the model's status (at most three
// lines, selectable), the recording time, a button that opens the recording window and,
// while busy, the cancel button.
class SettingsStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit SettingsStatusBar(QWidget* parent = nullptr);

    void setStatus(const SettingsStatus& status);

    PhaseIndicator* phaseIndicator() const { return indicator_; }
    ClampedText* statusText() const { return status_; }
    QLabel* elapsedLabel() const { return elapsed_; }
    QPushButton* mainWindowButton() const { return mainWindow_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void mainWindowRequested();
    void cancelRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    PhaseIndicator* indicator_;
    ClampedText* status_;
    QLabel* elapsed_;
    QPushButton* mainWindow_;
    QPushButton* cancel_;
};

} // namespace parlo::ui
