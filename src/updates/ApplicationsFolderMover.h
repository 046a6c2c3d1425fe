#pragma once

#include "core/Clock.h"
#include "core/Expected.h"
#include "core/Lifetime.h"
#include "updates/AppBundleIdentity.h"
#include "updates/ApplicationsFolderLocation.h"
#include "updates/ApplicationsFolderPlan.h"
#include "updates/BundleFileManager.h"
#include "updates/Handoff.h"
#include "updates/MovePresenter.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace parlo::platform {
class RunningApplications;
class SettingsStore;
} // namespace parlo::platform

namespace parlo {

// The user-facing side of moving Parlo into an applications folder: the offer at launch
// and from the settings, carrying out the plan (copy, replace after asking, open another
// copy, or refuse), the failure alerts, and opening the moved copy with the hand-off
// arguments as it quits. Also the new copy's side of the hand-off: waiting for the old
// process (none when the new copy runs in the old one's process) and trashing the copy
// it left behind.
//
// Main thread only, except the left-behind clean-up, which runs on a thread of its own.
class ApplicationsFolderMover {
public:
    // Opens `program`: at once as a process of its own, or in place of this process once
    // it has quit (the application's choice); the error says why it cannot be opened.
    using Launcher = std::function<core::Expected<void, QString>(const QString& program, const QStringList& arguments)>;

    struct Services {
        platform::SettingsStore& defaults; // the user's two answers
        MovePresenter& presenter;
        std::shared_ptr<BundleFileManager> files;
        platform::RunningApplications& running;
        Launcher launch;
        // Points the desktop's menu entry at the copy about to be opened (its folder);
        // empty: the menu is left alone.
        std::function<void(const QString& bundlePath)> pointMenuEntry;
    };

    inline static const QString neverAskKey = QStringLiteral("moveToApplicationsNeverAsk");
    inline static const QString deferredVersionKey = QStringLiteral("moveToApplicationsDeferredVersion");

    static constexpr core::Duration terminationRequestAfter = core::seconds(10);
    static constexpr core::Duration giveUpAfter = core::seconds(30);
    static constexpr core::Duration pollInterval = core::seconds(0.1);

    // `location`: where the running folder lies, taken once at start-up. `quitForRelaunch`
    // runs once the moved copy has been started; it must end this process.
    ApplicationsFolderMover(Services services, ApplicationsFolderPolicy::Location location,
                            std::function<void()> quitForRelaunch);

    // QProcess::startDetached in the home folder.
    static core::Expected<void, QString> launchDetached(const QString& program, const QStringList& arguments);
    // The user's menu entry made from the folder's own template; a failure leaves the
    // entry as it was (the move itself has succeeded).
    static void pointUsersMenuEntry(const QString& bundlePath);

    const ApplicationsFolderPolicy::Location& location() const { return location_; }
    void setQuitForRelaunch(std::function<void()> quitForRelaunch);

    // The offer at the end of launching. Ends with `continueLaunching` unless the moved
    // copy was started (then quitForRelaunch runs instead) or a question was cut off by
    // the application's end (then nothing is stored and nothing more runs).
    void offerAtLaunch(std::function<void()> continueLaunching);
    // The settings screen's request; silent when the location needs no move.
    void offerFromSettings();
    // Carries out the plan; `completion` runs whenever the move ends without a relaunch,
    // unless a question was cut off by the application's end.
    void perform(std::function<void()> completion);

    // New side of the hand-off: whether `processId` is still a running Parlo other than
    // this one (a copy opened in place of the old one has the old one's process id).
    bool isPreviousCopyRunning(qint64 processId) const;
    // Polls every 0.1 s until the old process is gone, asks it once to quit after 10 s,
    // and gives up after 30 s.
    QCoro::Task<void> waitForPreviousCopy(qint64 processId);
    // Trashes the left-behind copy in the background when every check holds. Returns at once.
    void cleanUpLeftBehind(const ApplicationsFolderPolicy::Handoff& handoff);
    // The whole new side: wait, then clean up unless the old copy still runs.
    QCoro::Task<void> completeHandoff(ApplicationsFolderPolicy::Handoff handoff);

    // What the clean-up knows of the running copy, taken before it leaves the main thread.
    struct RunningCopy {
        ApplicationsFolderPolicy::Places places;
        QString bundlePath;
        std::optional<QString> bundleID;
    };
    // The checks and the trashing, synchronously: the path is a real folder (no link in
    // it or at it) other than the running one, in a disposable place, with the recorded
    // device and inode, holding a Parlo with the running identifier. True when trashed.
    static bool trashLeftBehindIfSafe(const ApplicationsFolderPolicy::Handoff::LeftBehind& leftBehind,
                                      const RunningCopy& running, BundleFileManager& files);

private:
    struct Decision {
        AppBundleIdentity running;
        ApplicationsFolderPolicy::Plan plan;
    };

    AppBundleIdentity runningIdentity() const;
    Decision decide() const;
    void install(const QString& destination, bool replacing, const std::function<void()>& completion);
    void relaunch(const QString& bundlePath, const std::function<void()>& completion);
    // The presenter's answer to the newer copy's question.
    int askOpenNewer(const AppBundleIdentity& installed, const AppBundleIdentity& running, const QString& path);
    // False when the alert was cut off by the application's end: nothing more is to run.
    bool showFailure(const QString& message, const QString& folder);
    void storeDeferredVersion(const AppBundleIdentity& running);

    Services services_;
    ApplicationsFolderPolicy::Location location_;
    std::function<void()> quitForRelaunch_;
    core::LifetimeGuard lifetime_;
};

} // namespace parlo
