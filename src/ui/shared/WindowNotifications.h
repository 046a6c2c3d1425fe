#pragma once

#include <QObject>

namespace parlo::ui {

// The notifications the views and the shell exchange about windows, as one signal hub.
// Views post; the shell (and the settings screen for `settingsClosed`) observe. Posts
// carry nothing. One instance, built by the shell and handed to the views that post.
// Main thread only: every observer runs during the post.
class WindowNotifications : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The main window's settings button: open the settings, or close them when docked
    // and open.
    void postSettings() { emit settingsRequested(); }
    // The help menu's "使い方と設定…", once the settings are shown: they turn to their help.
    void postHelp() { emit helpRequested(); }
    // The settings page's "録音画面を開く": bring the recording view forward.
    void postMainWindow() { emit mainWindowRequested(); }
    // The translation view's close action: close the translation pane.
    void postCloseTranslation() { emit closeTranslationRequested(); }
    // The settings page's "初回の案内をもう一度".
    void postOnboarding() { emit onboardingRequested(); }
    // The settings page's "アプリケーションフォルダに移動…".
    void postMoveToApplications() { emit moveToApplicationsRequested(); }
    // Posted by the shell: the settings pane went away or was replaced; a running key
    // recording stops.
    void postSettingsClosed() { emit settingsClosed(); }

signals:
    void settingsRequested();
    void helpRequested();
    void mainWindowRequested();
    void closeTranslationRequested();
    void onboardingRequested();
    void moveToApplicationsRequested();
    void settingsClosed();
};

} // namespace parlo::ui
