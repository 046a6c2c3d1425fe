#pragma once

#include "core/Expected.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace parlo::platform {

// Whether an update framework is built in and, when not, why.
struct UpdateFrameworkStatus {
    bool available = false;
    QString detail; // for diagnostics; never shown to the user

    bool operator==(const UpdateFrameworkStatus&) const = default;
};

// An error of an update cycle, as the framework reports it or as Parlo hands it over.
struct UpdateError {
    enum class Domain {
        framework, // the update framework's own errors (`code` is an UpdateFrameworkCode)
        parlo, // refusals Parlo gives in its hooks ("Parlo.Updates"; codes 1 and 2)
        network, // the download layer: no connection, time-outs, TLS failures
        other,
    };

    Domain domain = Domain::other;
    int code = 0;
    QString message; // the text the user may be shown
    // The domain of the error this one wraps, one level deep; nothing when it wraps none.
    std::optional<Domain> underlyingDomain;

    bool operator==(const UpdateError&) const = default;
};

// The framework's codes for the situations Parlo tells apart.
enum UpdateFrameworkCode : int {
    feedUnreadable = 1000, // the feed could not be fetched or parsed
    noUpdateFound = 1001, // no newer version is offered
    feedFailed = 1002, // the feed request failed
    feedResumeFailed = 1004, // a resumed feed request failed
    downloadFailed = 2001, // the update file could not be downloaded
    installationCancelled = 4007,
    installationPostponed = 4008,
};

enum class UpdateCheckKind {
    userInitiated, // the user asked (menu or settings)
    scheduled, // the framework's own schedule
};

// An update the framework found in the feed.
struct FoundUpdate {
    QString displayVersion;
    // The download file's address as absolute text; nothing when the feed gave none.
    std::optional<QString> downloadAddress;
};

// The questions and notices of the framework, answered by the application.
//
// Contract: the framework calls these on the main thread, whenever it decides to (before
// each check, when a check found an update, when it wants to relaunch, at the end of a
// cycle). The delegate must outlive the updater it was given to.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // Before every check, scheduled or requested: the error refuses the check.
    virtual core::Expected<void, UpdateError> mayCheckForUpdates() = 0;
    // A check found `update`: the error refuses it (nothing is downloaded).
    virtual core::Expected<void, UpdateError> mayProceedWithUpdate(const FoundUpdate& update) = 0;
    // The framework wants to relaunch to install. True postpones: the application keeps
    // `installAndRelaunch` and calls it (at most once) when it is ready.
    virtual bool shouldPostponeRelaunch(std::function<void()> installAndRelaunch) = 0;
    virtual bool mayRelaunchAfterUpdate() = 0;
    // The update will be installed when the application quits. True means the application
    // takes over and calls `installNow` itself; false leaves it to the quit.
    virtual bool willInstallOnQuit(std::function<void()> installNow) = 0;
    // The feed's address as absolute text; empty for none.
    virtual QString feedAddress() = 0;
    // The system-profile keys the framework may send.
    virtual QStringList allowedSystemProfileKeys() = 0;
    // An update attempt was abandoned with `error`; a kept relaunch continuation is void.
    virtual void updateAborted(const UpdateError& error) = 0;
    // A check and whatever followed it ended, with the error that ended it, if any.
    virtual void updateCycleFinished(UpdateCheckKind kind, const std::optional<UpdateError>& error) = 0;
};

// Ends an observation when destroyed. Move-only.
class UpdaterObservation {
public:
    UpdaterObservation() = default;
    explicit UpdaterObservation(std::function<void()> end)
        : end_(std::move(end))
    {
    }
    UpdaterObservation(UpdaterObservation&& other) noexcept
        : end_(std::exchange(other.end_, {}))
    {
    }
    UpdaterObservation& operator=(UpdaterObservation&& other) noexcept
    {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, {});
        }
        return *this;
    }
    ~UpdaterObservation() { reset(); }

    void reset()
    {
        if (auto end = std::exchange(end_, {}))
            end();
    }

private:
    std::function<void()> end_;
};

// The framework's standard updater controller with its updater.
//
// Contract: main thread only, except the observation handlers (below). Made not yet
// started; nothing is checked before `start` succeeds.
class Updater {
public:
    enum class Property { canCheckForUpdates, automaticallyChecksForUpdates, automaticallyDownloadsUpdates };

    virtual ~Updater() = default;

    // Starts the schedule. Fails when the framework cannot run (bad settings, no feed).
    virtual core::Expected<void, UpdateError> start() = 0;

    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    virtual void setSendsSystemProfile(bool on) = 0;

    // A check the user asked for; the framework shows its own progress and result windows.
    virtual void checkForUpdates() = 0;

    // Calls `changed` once soon with the initial value and again after every change of
    // `property`, also changes the user makes in the framework's own windows. The handler
    // may run on any thread. Notices stop when the observation is destroyed.
    [[nodiscard]] virtual UpdaterObservation observe(Property property, std::function<void()> changed) = 0;
};

// The software-update framework: a signed feed, scheduled and requested checks, download,
// verification, installation on quit or by relaunch, and its own update windows.
//
// Contract: main thread only.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    virtual UpdateFrameworkStatus status() const = 0;
    bool isAvailable() const { return status().available; }

    // The standard controller, not started, asking `delegate`. Never null; on a framework
    // that is not available, `start` fails.
    virtual std::unique_ptr<Updater> makeUpdater(UpdaterDelegate& delegate) = 0;
};

} // namespace parlo::platform
