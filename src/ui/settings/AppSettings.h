#pragma once

#include "ui/settings/SettingsPageRules.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QPushButton;

namespace parlo {
class AppModel;
class AppUpdates;
}

namespace parlo::platform {
class DesktopSettings;
}

namespace parlo::ui {

class AppNavigation;
class ParloSection;
class StyledLabel;
class SymbolView;
class UpdateSettingsSection;

// What the settings reach of the desktop beyond the model.
struct SettingsDesktop {
    // The desktop's own settings pages; nothing: no buttons lead there.
    platform::DesktopSettings* settings = nullptr;
    // Asks the desktop to allow reading the screen; empty where there is no such request.
    std::function<void()> requestScreenReading;
    // Opens the maker's support page; empty where no support page is configured (the
    // link is then left out).
    std::function<void()> openSupportPage;

    PermissionActions permissionActions() const;
};

// The content of the settings group "アプリ・権限": updates, the warning about the
// running location with the move, the support page, the state of the three permissions
// with one action each, the guide again, and the advanced settings ("詳細", which the
// settings page scrolls to). Main thread only.
class AppSettings : public QWidget {
    Q_OBJECT

public:
    // `locationWarning`: why the running copy should move, worked out once per run.
    AppSettings(AppModel& model, AppUpdates& updates, AppNavigation& navigation, SettingsDesktop desktop,
                std::optional<QString> locationWarning, QWidget* parent = nullptr);

    void refresh();

    UpdateSettingsSection* updateSection() const { return updates_; }
    StyledLabel* locationWarningLabel() const { return warning_; }
    QPushButton* moveButton() const { return move_; }
    QPushButton* supportLink() const { return support_; } // null without a support page
    QPushButton* refreshPermissionsButton() const { return refreshPermissions_; }
    QPushButton* onboardingButton() const { return onboarding_; }
    StyledLabel* permissionHelpText() const { return permissionHelp_; }
    ParloSection* advancedSettings() const { return advanced_; }

    struct PermissionRow {
        QWidget* row = nullptr;
        SymbolView* symbol = nullptr;
        StyledLabel* state = nullptr;
        QPushButton* button = nullptr;
        PermissionButton shownButton = PermissionButton::none;
    };
    const PermissionRow& permissionRow(PermissionKind kind) const { return rows_.at(kind); }

signals:
    // "初回の案内をもう一度": the shell opens the guide.
    void onboardingRequested();
    // "アプリケーションフォルダに移動…": the shell runs the move.
    void moveToApplicationsRequested();

private:
    QWidget* makePermissionRow(PermissionKind kind);
    void permissionAction(PermissionKind kind);

    AppModel& model_;
    AppNavigation& navigation_;
    SettingsDesktop desktop_;
    UpdateSettingsSection* updates_;
    StyledLabel* warning_ = nullptr;
    QPushButton* move_ = nullptr;
    QPushButton* support_ = nullptr;
    QPushButton* refreshPermissions_;
    std::map<PermissionKind, PermissionRow> rows_;
    StyledLabel* permissionHelp_;
    // The last request for accessibility started neither a prompt nor a settings page.
    bool accessibilityRequestFailed_ = false;
    QPushButton* onboarding_;
    ParloSection* advanced_;
};

} // namespace parlo::ui
