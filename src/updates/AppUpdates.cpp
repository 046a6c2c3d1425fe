/*
 * Bridges the update framework's updater and the published state that views and the menu read. The
 * constructor reads the configuration and wires both switch properties to pass user changes to the
 * updater. start creates the updater once and subscribes to its property notices; each notice hops
 * to the main thread, where synchronize copies the updater's values back. The delegate hooks
 * consult isBusy_, so checks and relaunches wait for an idle session. A postponed installation
 * waits in pendingInstall_ until sessionStateChanged finds the session idle.
 */
#include "updates/AppUpdates.h"

#include "core/MainThread.h"
#include "updates/Logging.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlo {

using platform::Updater;
using platform::UpdateError;

AppUpdates::AppUpdates(const core::JsonObject& info, platform::UpdateFramework& framework,
                       std::function<bool()> isBusy, QObject* parent)
    : core::ObservableModel(parent)
    , configuration_(AppUpdateConfiguration::fromInfoDictionary(info))
    , framework_(framework)
    , isBusy_(std::move(isBusy))
{
    // The observer runs when the published value changes; passSwitchToUpdater forwards it unless
    // synchronize is the writer.
    automaticallyChecksForUpdates.setObserver([this](const bool&) {
        passSwitchToUpdater(Updater::Property::automaticallyChecksForUpdates, automaticallyChecksForUpdates.get());
    });
    automaticallyDownloadsUpdates.setObserver([this](const bool&) {
        passSwitchToUpdater(Updater::Property::automaticallyDownloadsUpdates, automaticallyDownloadsUpdates.get());
    });
    // A build configured for updates on a platform without the framework runs as an
    // unconfigured one: there is nothing that could start.
    isConfigured.setSilently(configuration_.has_value() && framework_.isAvailable());
}

void AppUpdates::start()
{
    if (started_ || !isConfigured.get())
        return;
    started_ = true;
    updater_ = framework_.makeUpdater(*this);
    // The system profile is switched off before the updater starts, matching
    // allowedSystemProfileKeys, which returns no keys.
    updater_->setSendsSystemProfile(false);
    for (const auto property : {Updater::Property::canCheckForUpdates, Updater::Property::automaticallyChecksForUpdates,
                                Updater::Property::automaticallyDownloadsUpdates}) {
        // Notices may come from any thread; the object may be gone when the hop lands.
        observations_.push_back(updater_->observe(property, [self = QPointer<AppUpdates>(this)] {
            core::postToMain([self] {
                if (self)
                    self->synchronize();
            });
        }));
    }
    // On failure canCheckForUpdates is forced false and synchronize does not run here, so the
    // switch mirrors keep their defaults.
    if (updater_->start()) {
        status.set(UpdateStatusText::ready);
        synchronize();
    } else {
        qCWarning(updatesLog, "the update framework did not start");
        status.set(UpdateStatusText::startFailed);
        canCheckForUpdates.set(false);
    }
}

void AppUpdates::synchronize()
{
    if (!updater_)
        return;
    // While this is set, writing the switch mirrors fires their observers, and those return at
    // once in passSwitchToUpdater.
    synchronizing_ = true;
    if (updater_->automaticallyChecksForUpdates() != automaticallyChecksForUpdates.get())
        automaticallyChecksForUpdates.set(updater_->automaticallyChecksForUpdates());
    if (updater_->automaticallyDownloadsUpdates() != automaticallyDownloadsUpdates.get())
        automaticallyDownloadsUpdates.set(updater_->automaticallyDownloadsUpdates());
    synchronizing_ = false;
    // The updater's own permission is combined with the session test, so a busy session turns the
    // check off even when the updater would allow one.
    const bool canCheck = updater_->canCheckForUpdates() && !isBusy_();
    if (canCheck != canCheckForUpdates.get())
        canCheckForUpdates.set(canCheck);
}

void AppUpdates::checkForUpdates()
{
    // canCheckForUpdates becomes true only in synchronize after a successful start, so updater_
    // exists whenever the call goes past this test.
    if (isBusy_() || !canCheckForUpdates.get())
        return;
    status.set(UpdateStatusText::checking);
    updater_->checkForUpdates();
}

void AppUpdates::resumePendingInstall()
{
    if (isBusy_() || !pendingInstall_)
        return;
    // exchange empties pendingInstall_ before the call, so the stored action runs at most once
    // even if it leads back here.
    std::exchange(pendingInstall_, {})();
}

void AppUpdates::sessionStateChanged()
{
    synchronize();
    resumePendingInstall();
}

QString AppUpdates::versionLabel(const AppBundleIdentity& running)
{
    // Unlike versionText, a missing version reads "開発版", not "不明".
    QString label = u"バージョン "_s + running.version.value_or(u"開発版"_s);
    if (running.build)
        label += u"（ビルド "_s + *running.build + u"）"_s;
    return label;
}

core::Expected<void, UpdateError> AppUpdates::mayCheckForUpdates()
{
    if (isBusy_())
        return core::unexpected(UpdateStatusText::busyError());
    return {};
}

core::Expected<void, UpdateError> AppUpdates::mayProceedWithUpdate(const platform::FoundUpdate& update)
{
    if (isBusy_())
        return core::unexpected(UpdateStatusText::busyError());
    // The download address must pass the same rules as the feed; a found update without an address
    // is refused.
    if (!update.downloadAddress || !AppUpdateConfiguration::validatedFeedURL(*update.downloadAddress))
        return core::unexpected(UpdateStatusText::downloadAddressError());
    return {};
}

bool AppUpdates::shouldPostponeRelaunch(std::function<void()> installAndRelaunch)
{
    // When the session is idle the relaunch is not postponed; when it is busy the action is kept,
    // and a later postponement replaces an earlier one.
    if (!isBusy_())
        return false;
    pendingInstall_ = std::move(installAndRelaunch);
    status.set(UpdateStatusText::installWaiting);
    return true;
}

bool AppUpdates::mayRelaunchAfterUpdate()
{
    return !isBusy_();
}

bool AppUpdates::willInstallOnQuit(std::function<void()>)
{
    // The installNow action is not kept; only the status line changes.
    status.set(UpdateStatusText::installOnQuit);
    return false;
}

QString AppUpdates::feedAddress()
{
    // Empty text when no configuration was found.
    return configuration_ ? configuration_->feedURL.toString(QUrl::FullyEncoded) : QString();
}

QStringList AppUpdates::allowedSystemProfileKeys()
{
    return {};
}

void AppUpdates::updateAborted(const UpdateError&)
{
    // An aborted update drops any installation that was waiting for the session.
    pendingInstall_ = {};
}

void AppUpdates::updateCycleFinished(platform::UpdateCheckKind kind, const std::optional<UpdateError>& error)
{
    if (error)
        qCWarning(updatesLog, "update cycle ended with error %d (domain %d)", error->code, int(error->domain));
    // The new line comes from the error, the kind of check and the current line, and it is set
    // only when it differs, so an unchanged line sends no change notice.
    const QString text = UpdateStatusText::after(error, kind, status.get());
    if (text != status.get())
        status.set(text);
    // Ends with synchronize, so canCheckForUpdates and the switches follow the updater after the
    // cycle.
    synchronize();
}

void AppUpdates::passSwitchToUpdater(Updater::Property property, bool value)
{
    // Values that came from the updater never travel back to it.
    if (synchronizing_ || !updater_)
        return;
    if (property == Updater::Property::automaticallyChecksForUpdates)
        updater_->setAutomaticallyChecksForUpdates(value);
    else
        updater_->setAutomaticallyDownloadsUpdates(value);
}

} // namespace parlo
