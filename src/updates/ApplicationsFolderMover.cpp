/*
 * Carries out the move into an applications folder and the new copy's side of the hand-off. The
 * two offers check needsOffer and ask the presenter. Perform then calls decide, which joins the
 * running identity with the plan built from the installed copies, and acts on the plan kind by
 * installing, relaunching or showing a failure. Relaunch starts the chosen copy with the hand-off
 * arguments and then calls quitForRelaunch. In the new copy, completeHandoff waits for the old
 * process and then trashes the left-behind folder on a detached thread. Presenter answer 0 is the
 * first button, and cutOff stops everything without running the completion.
 */
#include "updates/ApplicationsFolderMover.h"

#include "core/Sleep.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/settings/SettingsStore.h"
#include "updates/AppBundle.h"
#include "updates/ApplicationsFolderInstaller.h"
#include "updates/ApplicationsFolderPhrases.h"
#include "updates/Logging.h"
#include "updates/MenuEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <thread>

namespace parlo {

using namespace ApplicationsFolderPolicy;

namespace {

// QFileInfo::path is the text before the last slash, so "/opt/Parlo" gives "/opt". That folder is
// the one showFailure opens next to the current one.
QString parentFolder(const QString& path)
{
    return QFileInfo(path).path();
}

// A real folder at the path, reached without any symbolic link on the way.
bool isUnlinkedFolder(const QString& path)
{
    // lstat does not follow a link at the path itself, so a symbolic link to a folder fails
    // S_ISDIR here.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // canonicalFilePath resolves links in the ancestors as well. If ~/Downloads links to /data/dl,
    // "/home/u/Downloads/Parlo" gives "/data/dl/Parlo", which differs from the normalised text, so
    // the check answers false.
    return QFileInfo(path).canonicalFilePath() == normalizedPath(path);
}

} // namespace

ApplicationsFolderMover::ApplicationsFolderMover(Services services, Location location,
                                                 std::function<void()> quitForRelaunch)
    : services_(std::move(services))
    , location_(std::move(location))
    , quitForRelaunch_(std::move(quitForRelaunch))
{
    // A Services value without a launcher falls back to QProcess, so only callers that need
    // another launcher have to supply one.
    if (!services_.launch)
        services_.launch = launchDetached;
}

core::Expected<void, QString> ApplicationsFolderMover::launchDetached(const QString& program, const QStringList& arguments)
{
    // A detached child keeps running after this process ends, which relaunch needs because
    // quitForRelaunch follows straight after.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Not the old copy's folder, which may go to the trash.
    process.setWorkingDirectory(QDir::homePath());
    if (!process.startDetached()) {
        qCWarning(updatesLog) << "could not start" << program << ":" << process.errorString();
        return core::unexpected(process.errorString());
    }
    return {};
}

void ApplicationsFolderMover::pointUsersMenuEntry(const QString& bundlePath)
{
    MenuEntry::pointAt(bundlePath, MenuEntry::userApplicationsFolder());
}

void ApplicationsFolderMover::setQuitForRelaunch(std::function<void()> quitForRelaunch)
{
    quitForRelaunch_ = std::move(quitForRelaunch);
}

void ApplicationsFolderMover::offerAtLaunch(std::function<void()> continueLaunching)
{
    // The deferred version is dropped once the location no longer calls for an offer, so a "later"
    // answer does not outlive the move.
    const bool offer = needsOffer(location_);
    const bool neverAsk = services_.defaults.boolValue(neverAskKey);
    if (!offer && services_.defaults.contains(deferredVersionKey))
        services_.defaults.remove(deferredVersionKey);
    // neverAsk is set by the third button of the launch offer, in the default branch below.
    if (!offer || neverAsk) {
        continueLaunching();
        return;
    }
    // The plan is decided before asking, so the message can show the destination and the reason
    // for using the home folder.
    const Decision decision = decide();
    // Answer 0 is move and 1 is later. cutOff means the application is ending, and any other index
    // is "never ask".
    switch (services_.presenter.ask(launchOfferAlert(offerMessage(location_, decision.plan)))) {
    case 0:
        // continueLaunching becomes perform's completion. It therefore runs only when the move
        // ends without a relaunch.
        perform(continueLaunching);
        return;
    case 1:
        storeDeferredVersion(runningIdentity());
        break;
    case MovePresenter::cutOff:
        // The application is ending: no answer to keep, and no launch to continue. The
        // offer returns at the next start.
        return;
    default:
        services_.defaults.set(neverAskKey, true);
        break;
    }
    continueLaunching();
}

void ApplicationsFolderMover::offerFromSettings()
{
    if (!needsOffer(location_))
        return;
    // The settings request continues nothing afterwards, so its completion is empty. Only the
    // first button moves.
    if (services_.presenter.ask(settingsOfferAlert()) == 0)
        perform([] { });
}

void ApplicationsFolderMover::perform(std::function<void()> completion)
{
    // The plan is decided again here, because the installed copies can change while the offer is
    // on screen.
    const auto [running, plan] = decide();
    switch (plan.kind) {
    case Plan::Kind::copy:
        install(plan.path, false, completion);
        return;
    case Plan::Kind::replaceAfterConfirming:
        // A cancel stores the running version as deferred and then falls through to completion. A
        // cut-off answer returns without it.
        switch (services_.presenter.ask(replaceAlert(*plan.installed, running))) {
        case 0:
            install(plan.path, true, completion);
            return;
        case MovePresenter::cutOff:
            return;
        default:
            storeDeferredVersion(running);
            break;
        }
        break;
    case Plan::Kind::openExisting:
        // A copy with the same version and build is already installed, so it is opened instead of
        // being copied again.
        relaunch(plan.path, completion);
        return;
    case Plan::Kind::openNewer:
        switch (askOpenNewer(*plan.installed, running, plan.path)) {
        case 0:
            relaunch(plan.path, completion);
            return;
        case MovePresenter::cutOff:
            return;
        default:
            storeDeferredVersion(running);
            break;
        }
        break;
    case Plan::Kind::sameLocation:
        // There is no download mark to clear here: open the user's own copy.
        relaunch(plan.path, completion);
        return;
    // Each refusal opens the applications folder that holds the blocking copy. When showFailure
    // reports a cut-off, completion is skipped.
    case Plan::Kind::refuseRunning:
        if (!showFailure(runningCopyRefusal(), parentFolder(plan.path)))
            return;
        break;
    case Plan::Kind::refuseOtherApp:
        if (!showFailure(otherAppRefusal(), parentFolder(plan.path)))
            return;
        break;
    case Plan::Kind::refuseNotReplaceable:
        if (!showFailure(notReplaceableRefusal(*plan.installed), parentFolder(plan.path)))
            return;
        break;
    }
    // This is reached after a cancel or a refusal, that is, whenever no relaunch took place.
    completion();
}

AppBundleIdentity ApplicationsFolderMover::runningIdentity() const
{
    // An unreadable bundle gives a default-constructed identity rather than an error.
    return AppBundleIdentity::fromBundle(location_.bundlePath).value_or(AppBundleIdentity{});
}

ApplicationsFolderMover::Decision ApplicationsFolderMover::decide() const
{
    AppBundleIdentity running = runningIdentity();
    // Write access to the system folder decides whether the plan copies into it or into
    // ~/Applications.
    const bool canWriteSystemApplications = services_.files->isWritableFolder(location_.places.systemApplications);
    const auto copies = installedCopies(location_.places, *services_.files, services_.running);
    Plan decided = plan(location_, running, canWriteSystemApplications, copies);
    return {std::move(running), std::move(decided)};
}

void ApplicationsFolderMover::install(const QString& destination, bool replacing, const std::function<void()>& completion)
{
    // A successful install opens the destination. A failure shows the alert with the destination's
    // parent folder, and completion runs unless that alert was cut off.
    const auto requirement = ApplicationsFolderInstaller::ownRequirement(location_.bundlePath);
    const auto installed
        = ApplicationsFolderInstaller::install(location_.bundlePath, destination, replacing, requirement, *services_.files);
    if (installed) {
        relaunch(destination, completion);
        return;
    }
    if (showFailure(installed.error().message(), parentFolder(destination)))
        completion();
}

void ApplicationsFolderMover::relaunch(const QString& bundlePath, const std::function<void()>& completion)
{
    // From now on the menu starts the copy in the applications folder, also when it
    // cannot be opened right now.
    if (services_.pointMenuEntry)
        services_.pointMenuEntry(bundlePath);
    // The hand-off passes this process id, which the new copy waits on, and the folder to trash
    // when leftBehind has one.
    const Handoff handoff{qint32(services_.running.currentProcessId()), leftBehind(location_, bundlePath)};
    const auto started = services_.launch(AppBundle::executablePathIn(bundlePath), handoff.arguments());
    // The menu entry already points at the new copy. After the OK alert the new folder is revealed
    // and the launch carries on here, unless the alert was cut off.
    if (!started) {
        if (services_.presenter.ask(openFailureAlert(started.error())) == MovePresenter::cutOff)
            return;
        services_.presenter.reveal(bundlePath);
        completion();
        return;
    }
    // quitForRelaunch must end this process. The new copy polls for this process id before it
    // cleans up.
    if (quitForRelaunch_)
        quitForRelaunch_();
}

int ApplicationsFolderMover::askOpenNewer(const AppBundleIdentity& installed, const AppBundleIdentity& running,
                                          const QString& path)
{
    // Whether a left-behind folder exists chooses between the trash note and the notes about
    // keeping or ejecting the old copy.
    const bool trashing = leftBehind(location_, path).has_value();
    return services_.presenter.ask(newerCopyAlert(installed, running, leftBehindNote(location_, trashing)));
}

bool ApplicationsFolderMover::showFailure(const QString& message, const QString& folder)
{
    qCWarning(updatesLog) << "moving the application failed:" << message;
    // Answer 0 opens both folders. Any other answer is close and still counts as handled.
    const int answer = services_.presenter.ask(failureAlert(message));
    if (answer == MovePresenter::cutOff)
        return false;
    if (answer != 0)
        return true;
    // A translocated copy with no known original has no placed path, so the downloads folder is
    // opened instead. In every other case placedPath holds a value, by its rule.
    if (location_.isTranslocated && !location_.originalPath)
        services_.presenter.openFolder(location_.places.downloads);
    else
        services_.presenter.reveal(*location_.placedPath());
    services_.presenter.openFolder(folder);
    return true;
}

void ApplicationsFolderMover::storeDeferredVersion(const AppBundleIdentity& running)
{
    services_.defaults.set(deferredVersionKey, running.versionKey());
}

bool ApplicationsFolderMover::isPreviousCopyRunning(qint64 processId) const
{
    // The moved copy may run in the old one's process (the old program replaced by the
    // new one): that process is this copy, not one to wait for.
    if (processId == services_.running.currentProcessId())
        return false;
    // The answer is false when our own bundle identifier is unknown, when the process has no
    // executable path, or when that path is not a bundle executable. Otherwise the answer is
    // whether both identifiers match.
    const auto ours = runningIdentity().bundleID;
    const auto executable = services_.running.executablePath(processId);
    if (!ours || !executable || !AppBundle::isBundleExecutable(*executable))
        return false;
    const auto theirs = AppBundleIdentity::fromBundle(AppBundle::bundlePathFor(*executable));
    return theirs && theirs->bundleID == ours;
}

QCoro::Task<void> ApplicationsFolderMover::waitForPreviousCopy(qint64 processId)
{
    // The mover can be destroyed while this coroutine sleeps. The watch is checked after each
    // await, so freed members are never touched.
    const core::LifetimeWatch alive = lifetime_.watch();
    const auto start = core::Clock::now();
    bool askedToQuit = false;
    while (isPreviousCopyRunning(processId)) {
        // Timeline: a poll every 0.1 s, one termination request once 10 s have passed, and a stop
        // at 30 s whether or not the process is gone.
        const core::Duration elapsed = core::Clock::now() - start;
        if (elapsed >= giveUpAfter)
            break;
        if (elapsed >= terminationRequestAfter && !askedToQuit) {
            askedToQuit = true;
            services_.running.requestTermination(processId);
        }
        co_await core::sleepFor(pollInterval);
        if (!alive)
            co_return;
    }
}

void ApplicationsFolderMover::cleanUpLeftBehind(const Handoff& handoff)
{
    if (!handoff.leftBehind)
        return;
    // The snapshot is taken on the main thread and moved into the lambda. The copied shared_ptr
    // keeps the file manager alive even if the mover is destroyed first.
    RunningCopy running{location_.places, location_.bundlePath, runningIdentity().bundleID};
    // The thread is detached and joined by no one, so its result is discarded.
    std::thread([leftBehind = *handoff.leftBehind, running = std::move(running), files = services_.files] {
        trashLeftBehindIfSafe(leftBehind, running, *files);
    }).detach();
}

QCoro::Task<void> ApplicationsFolderMover::completeHandoff(Handoff handoff)
{
    const core::LifetimeWatch alive = lifetime_.watch();
    co_await waitForPreviousCopy(handoff.previousProcess);
    if (!alive)
        co_return;
    // Never while the old copy still runs.
    if (!isPreviousCopyRunning(handoff.previousProcess))
        cleanUpLeftBehind(handoff);
}

bool ApplicationsFolderMover::trashLeftBehindIfSafe(const Handoff::LeftBehind& leftBehind, const RunningCopy& running,
                                                    BundleFileManager& files)
{
    const QString& path = leftBehind.path;
    // The cheap text checks come first: the path must not be the running copy itself and must lie
    // in a disposable place.
    if (normalizedPath(path) == normalizedPath(running.bundlePath) || !isDisposableLocation(path, running.places))
        return false;
    // The device and inode must match what the old copy recorded, so a different folder moved to
    // that path since the hand-off is not trashed.
    if (!isUnlinkedFolder(path) || FileIdentity::of(path) != leftBehind.file)
        return false;
    if (!running.bundleID)
        return false;
    const auto identity = AppBundleIdentity::fromBundle(path);
    if (!identity || identity->bundleID != running.bundleID)
        return false;
    // The result is true only when the file manager reports that the move to the trash succeeded.
    return files.moveToTrash(path).hasValue();
}

} // namespace parlo
