#pragma once

#include "platform/desktop/DesktopSettings.h"

#include <functional>
#include <optional>

namespace parlo::platform {

// A fixed program and argument list that opens a settings page.
struct SettingsCommand {
    QString program;
    QStringList arguments;

    bool operator==(const SettingsCommand&) const = default;
};

// The settings page of `pane` on the desktop named by XDG_CURRENT_DESKTOP (a
// colon-separated list, matched without case): GNOME's control centre and KDE's
// system settings; `programExists` tells which of the candidate programs is installed.
// Nothing on other desktops or when no candidate is installed.
std::optional<SettingsCommand> settingsCommand(const QString& currentDesktop, SettingsPane pane,
                                               const std::function<bool(const QString&)>& programExists);

// GNOME and KDE settings pages, started detached with a fixed argument list (no shell,
// nothing from outside the program in the arguments). The desktop is read once at
// construction. Linux has no accessibility trust prompt: access follows whether the
// accessibility bus is running.
class LinuxDesktopSettings final : public DesktopSettings {
public:
    // The desktop of this session (XDG_CURRENT_DESKTOP) and programs on the PATH.
    LinuxDesktopSettings();
    LinuxDesktopSettings(QString currentDesktop, std::function<bool(const QString&)> programExists);

    bool canOpen(SettingsPane pane) const override;
    bool open(SettingsPane pane) override;
    bool canPromptForAccessibility() const override { return false; }
    void promptForAccessibility() override {}

private:
    QString currentDesktop_;
    std::function<bool(const QString&)> programExists_;
};

} // namespace parlo::platform
