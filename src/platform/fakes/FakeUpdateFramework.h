#pragma once

#include "platform/updates/UpdateFramework.h"

#include <vector>

namespace parlo::platform {

// The update framework of tests. Its updater's state is scripted, what the application
// does to it is recorded, and the tests play the framework's part by driving the hooks:
//
//   FakeUpdateFramework framework;
//   AppUpdates updates(info, framework, isBusy);
//   updates.start();
//   framework.runCycle(UpdateCheckKind::scheduled);     // asks mayCheckForUpdates, ends the cycle
//   framework.requestRelaunch();                         // asks shouldPostponeRelaunch
//
// The hooks go to the delegate of the last updater made. State setters may be called on
// any thread: they notify observers on that thread, as a change in the framework's own
// windows would.
class FakeUpdateFramework final : public UpdateFramework {
public:
    struct SwitchWrite {
        Updater::Property property;
        bool value;

        bool operator==(const SwitchWrite&) const = default;
    };

    FakeUpdateFramework(); // available; `start` succeeds; checks allowed once started; both switches off

    void setStatus(UpdateFrameworkStatus status);
    void setStartResult(core::Expected<void, UpdateError> result);
    void setCanCheckForUpdates(bool can);
    void setAutomaticallyChecksForUpdates(bool on);
    void setAutomaticallyDownloadsUpdates(bool on);

    // What the application did.
    int updatersMade() const;
    bool started() const;
    int userChecks() const; // calls of Updater::checkForUpdates
    std::vector<SwitchWrite> switchWrites() const; // the application's writes, in order
    std::optional<bool> sendsSystemProfile() const;
    int activeObservations() const;
    bool automaticallyChecksForUpdates() const;
    bool automaticallyDownloadsUpdates() const;

    // The framework's part. `delegate` is the one given to the last updater made.
    UpdaterDelegate& delegate() const;
    // One cycle: asks mayCheckForUpdates; when allowed and `found` is given, asks
    // mayProceedWithUpdate; then reports the end of the cycle with the first refusal, or
    // else `error`. Returns the error the cycle ended with.
    std::optional<UpdateError> runCycle(UpdateCheckKind kind, std::optional<FoundUpdate> found = std::nullopt,
                                        std::optional<UpdateError> error = std::nullopt);
    // Asks to relaunch for an installation. Not postponed: installs at once. Postponed:
    // installs when the application calls the continuation. Returns whether postponed.
    bool requestRelaunch();
    // Installations carried out (at once or through a continuation).
    int installs() const;

    UpdateFrameworkStatus status() const override;
    std::unique_ptr<Updater> makeUpdater(UpdaterDelegate& delegate) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace parlo::platform
