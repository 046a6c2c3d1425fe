#pragma once

#include "platform/desktop/DesktopSession.h"
#include "ui/settings/AppSettings.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace parlo {
class AppModel;
class AppUpdates;
}

namespace parlo::ui {

class AppNavigation;
class SettingsView;
class WindowNotifications;

// Everything a settings screen is built over. The shell's settings window and the
// workspace's docked pane each build their screen from one of these.
struct SettingsHost {
    AppModel& model;
    AppUpdates& updates;
    AppNavigation& navigation;
    SettingsDesktop desktop{};
    // The running copy's version, for the header.
    std::optional<QString> shortVersion{};
    QString versionLabel{};
    // Why the Fn key alone cannot be the recording key on this desktop; empty when it can.
    QString functionKeyUnavailable{};
    // The kind of desktop session: a Wayland one says what the recording key reaches.
    platform::DesktopSessionKind desktopSession = platform::DesktopSessionKind::x11;
    // Why the running copy should move into the applications folder; worked out once.
    std::optional<QString> locationWarning{};
    // The contents built by the vocabulary and translation screens; empty leaves their
    // place empty.
    std::function<QWidget*()> vocabularyEditor{};
    std::function<QWidget*()> translationModelSection{};
    // Where the screen posts its requests (the recording window, the guide, the move)
    // and hears that the settings were asked for or went away; nothing: no requests.
    WindowNotifications* notifications = nullptr;
};

// The settings screen over the application model: the groups' contents, the status bar
// and the window choices follow the model; its cancel button and appearance choice go
// to the model. The screen refers to the host's objects, which must outlive it.
SettingsView* makeSettingsView(const SettingsHost& host, QWidget* parent = nullptr);

} // namespace parlo::ui
