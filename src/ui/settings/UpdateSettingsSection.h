#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace parlo {
class AppUpdates;
}

namespace parlo::ui {

class StyledLabel;

// The update rows of the app group: the update status, a check the user starts, and,
// when updates are configured, the two automatic switches. Follows the update object.
// Main thread only.
class UpdateSettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit UpdateSettingsSection(AppUpdates& updates, QWidget* parent = nullptr);

    void refresh();

    StyledLabel* statusLabel() const { return status_; }
    QPushButton* checkButton() const { return check_; }
    // Present only when updates are configured.
    QCheckBox* automaticChecksToggle() const { return checks_; }
    QCheckBox* automaticDownloadsToggle() const { return downloads_; }

private:
    AppUpdates& updates_;
    StyledLabel* status_;
    QPushButton* check_;
    QCheckBox* checks_ = nullptr;
    QCheckBox* downloads_ = nullptr;
};

} // namespace parlo::ui
