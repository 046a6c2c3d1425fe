#pragma once

#include "core/JsonValue.h"
#include "core/Observable.h"
#include "platform/updates/UpdateFramework.h"
#include "updates/AppBundleIdentity.h"
#include "updates/AppUpdateConfiguration.h"
#include "updates/UpdateStatusText.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace parlo {

// Parlo's side of the update framework: reads the update configuration, starts the
// framework's updater, mirrors its state for the views and the menu, answers its hooks
// so that no check, installation or relaunch interrupts a dictation session that is not
// idle, and turns every finished update cycle into one status line.
//
// Without a configuration, or on a platform without an update framework, it stays
// unconfigured for the run: `start` does nothing and `status` keeps its first line.
//
// Main thread only. The shell owns one, gives it the session's busy test, calls `start`
// once launching has finished and `sessionStateChanged` after every visual change of the
// model (in particular when the phase returns to idle).
class AppUpdates final : public core::ObservableModel, private platform::UpdaterDelegate {
    Q_OBJECT

public:
    // `info`: the running folder's information (AppBundle::runningInfo). `isBusy`: true
    // while a dictation session is not idle (and when the session is gone).
    AppUpdates(const core::JsonObject& info, platform::UpdateFramework& framework, std::function<bool()> isBusy,
               QObject* parent = nullptr);

    // Set once at construction: a configuration was found and an update framework exists.
    core::Published<bool> isConfigured{this, false};
    // A check the user asks for may start now.
    core::Published<bool> canCheckForUpdates{this, false};
    core::Published<QString> status{this, UpdateStatusText::notConfigured};
    // Mirrors of the updater's switches; the settings switches write them.
    core::Published<bool> automaticallyChecksForUpdates{this, false};
    core::Published<bool> automaticallyDownloadsUpdates{this, false};

    const std::optional<AppUpdateConfiguration>& configuration() const { return configuration_; }

    // Starts the updater; later calls do nothing.
    void start();
    // Brings the published state in line with the updater.
    void synchronize();
    // A check the user asked for (menu or settings); nothing while busy or not allowed.
    void checkForUpdates();
    // Runs an installation that waited for the session, once it is idle.
    void resumePendingInstall();
    // After every visual change of the session: synchronize, then resume a waiting
    // installation.
    void sessionStateChanged();

    // "バージョン 1.4（ビルド 27）" for the settings window; "開発版" without a version.
    static QString versionLabel(const AppBundleIdentity& running);

private:
    core::Expected<void, platform::UpdateError> mayCheckForUpdates() override;
    core::Expected<void, platform::UpdateError> mayProceedWithUpdate(const platform::FoundUpdate& update) override;
    bool shouldPostponeRelaunch(std::function<void()> installAndRelaunch) override;
    bool mayRelaunchAfterUpdate() override;
    bool willInstallOnQuit(std::function<void()> installNow) override;
    QString feedAddress() override;
    QStringList allowedSystemProfileKeys() override;
    void updateAborted(const platform::UpdateError& error) override;
    void updateCycleFinished(platform::UpdateCheckKind kind, const std::optional<platform::UpdateError>& error) override;

    void passSwitchToUpdater(platform::Updater::Property property, bool value);

    std::optional<AppUpdateConfiguration> configuration_;
    platform::UpdateFramework& framework_;
    std::function<bool()> isBusy_;
    bool synchronizing_ = false;
    std::function<void()> pendingInstall_;
    bool started_ = false;
    // Declared last: the observations end first, then the updater, before anything they use.
    std::unique_ptr<platform::Updater> updater_;
    std::vector<platform::UpdaterObservation> observations_;
};

} // namespace parlo
