/*
 * Scripted software updater for tests. The framework and every updater it makes share one
 * mutex-guarded State, so settings the test writes through the framework are what updaters read,
 * and what updaters do is what the framework reports. Property changes from either side go through
 * notify, which calls every observer of that property. runCycle and requestRelaunch play the
 * updater's side against the delegate captured by the latest makeUpdater, so makeUpdater must have
 * been called first.
 */
#include "platform/fakes/FakeUpdateFramework.h"

#include <cassert>
#include <map>
#include <mutex>

namespace parlo::platform {

struct FakeUpdateFramework::State {
    mutable std::mutex mutex;
    UpdateFrameworkStatus status{true, {}};
    core::Expected<void, UpdateError> startResult;
    bool canCheck = true;
    bool automaticChecks = false;
    bool automaticDownloads = false;

    int updatersMade = 0;
    bool started = false;
    int userChecks = 0;
    std::vector<SwitchWrite> writes;
    std::optional<bool> sendsSystemProfile;
    int installs = 0;
    UpdaterDelegate* delegate = nullptr;

    struct Observer {
        Updater::Property property;
        std::function<void()> changed;
    };
    std::map<int, Observer> observers;
    int nextObserver = 0;

    // Runs outside the lock, so a handler may read the state.
    void notify(Updater::Property property)
    {
        // Handlers are copied under the lock and called after it is released, so a handler may
        // also add or end observations; one ended after the copy still runs once.
        std::vector<std::function<void()>> handlers;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, observer] : observers)
                if (observer.property == property)
                    handlers.push_back(observer.changed);
        }
        for (const auto& handler : handlers)
            handler();
    }

    void write(Updater::Property property, bool value)
    {
        {
            std::lock_guard lock(mutex);
            if (property == Updater::Property::automaticallyChecksForUpdates)
                automaticChecks = value;
            else
                automaticDownloads = value;
            // Every write from an updater is recorded, and its observers notified, even if the
            // value does not change; the framework's own setters record nothing here.
            writes.push_back({property, value});
        }
        notify(property);
    }
};

namespace {

class FakeUpdater final : public Updater {
public:
    explicit FakeUpdater(std::shared_ptr<FakeUpdateFramework::State> state)
        : state_(std::move(state))
    {
    }

    core::Expected<void, UpdateError> start() override
    {
        std::lock_guard lock(state_->mutex);
        // started follows the latest start result, so a failed start after a successful one reads
        // as not started.
        state_->started = state_->startResult.hasValue();
        return state_->startResult;
    }
    // An updater that has not started cannot check.
    bool canCheckForUpdates() const override
    {
        std::lock_guard lock(state_->mutex);
        return state_->canCheck && state_->started;
    }
    bool automaticallyChecksForUpdates() const override { return read(&FakeUpdateFramework::State::automaticChecks); }
    bool automaticallyDownloadsUpdates() const override { return read(&FakeUpdateFramework::State::automaticDownloads); }
    void setAutomaticallyChecksForUpdates(bool on) override { state_->write(Property::automaticallyChecksForUpdates, on); }
    void setAutomaticallyDownloadsUpdates(bool on) override { state_->write(Property::automaticallyDownloadsUpdates, on); }
    void setSendsSystemProfile(bool on) override
    {
        std::lock_guard lock(state_->mutex);
        state_->sendsSystemProfile = on;
    }
    void checkForUpdates() override
    {
        std::lock_guard lock(state_->mutex);
        ++state_->userChecks;
    }

    UpdaterObservation observe(Property property, std::function<void()> changed) override
    {
        int id = 0;
        {
            std::lock_guard lock(state_->mutex);
            id = state_->nextObserver++;
            // Ids come from a counter and are never reused, so ending one observation never
            // removes another.
            state_->observers[id] = {property, changed};
        }
        // Called after the lock is released, so the handler may read the state.
        changed(); // the initial value
        std::weak_ptr<FakeUpdateFramework::State> weak = state_;
        // The ending holds only a weak reference, so ending an observation after the state is gone
        // does nothing.
        return UpdaterObservation([weak, id] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->observers.erase(id);
            }
        });
    }

private:
    bool read(bool FakeUpdateFramework::State::*field) const
    {
        std::lock_guard lock(state_->mutex);
        // Reads the bool member chosen by the pointer-to-member while holding the lock.
        return (*state_).*field;
    }

    std::shared_ptr<FakeUpdateFramework::State> state_;
};

} // namespace

FakeUpdateFramework::FakeUpdateFramework()
    : state_(std::make_shared<State>())
{
}

void FakeUpdateFramework::setStatus(UpdateFrameworkStatus status)
{
    std::lock_guard lock(state_->mutex);
    state_->status = std::move(status);
}

void FakeUpdateFramework::setStartResult(core::Expected<void, UpdateError> result)
{
    std::lock_guard lock(state_->mutex);
    state_->startResult = std::move(result);
}

void FakeUpdateFramework::setCanCheckForUpdates(bool can)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->canCheck = can;
    }
    // Observers are notified even when the value is unchanged.
    state_->notify(Updater::Property::canCheckForUpdates);
}

void FakeUpdateFramework::setAutomaticallyChecksForUpdates(bool on)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->automaticChecks = on;
    }
    state_->notify(Updater::Property::automaticallyChecksForUpdates);
}

void FakeUpdateFramework::setAutomaticallyDownloadsUpdates(bool on)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->automaticDownloads = on;
    }
    state_->notify(Updater::Property::automaticallyDownloadsUpdates);
}

int FakeUpdateFramework::updatersMade() const
{
    std::lock_guard lock(state_->mutex);
    return state_->updatersMade;
}

bool FakeUpdateFramework::started() const
{
    std::lock_guard lock(state_->mutex);
    return state_->started;
}

int FakeUpdateFramework::userChecks() const
{
    std::lock_guard lock(state_->mutex);
    return state_->userChecks;
}

std::vector<FakeUpdateFramework::SwitchWrite> FakeUpdateFramework::switchWrites() const
{
    std::lock_guard lock(state_->mutex);
    return state_->writes;
}

std::optional<bool> FakeUpdateFramework::sendsSystemProfile() const
{
    std::lock_guard lock(state_->mutex);
    return state_->sendsSystemProfile;
}

int FakeUpdateFramework::activeObservations() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->observers.size());
}

bool FakeUpdateFramework::automaticallyChecksForUpdates() const
{
    std::lock_guard lock(state_->mutex);
    return state_->automaticChecks;
}

bool FakeUpdateFramework::automaticallyDownloadsUpdates() const
{
    std::lock_guard lock(state_->mutex);
    return state_->automaticDownloads;
}

UpdaterDelegate& FakeUpdateFramework::delegate() const
{
    std::lock_guard lock(state_->mutex);
    assert(state_->delegate && "no updater was made");
    // Returns the delegate from the latest makeUpdater; the lock is released before the caller
    // uses it.
    return *state_->delegate;
}

std::optional<UpdateError> FakeUpdateFramework::runCycle(UpdateCheckKind kind, std::optional<FoundUpdate> found,
                                                         std::optional<UpdateError> error)
{
    UpdaterDelegate& hooks = delegate();
    // The passed error is the outcome unless the delegate refuses: a refused check replaces it,
    // and when an update was found, a refused proceed replaces it too. For example, with an update
    // found, the check allowed and proceed refused with E, the outcome is E, whatever error was
    // passed.
    std::optional<UpdateError> ending = std::move(error);
    if (auto allowed = hooks.mayCheckForUpdates(); !allowed)
        ending = allowed.error();
    else if (found)
        if (auto proceed = hooks.mayProceedWithUpdate(*found); !proceed)
            ending = proceed.error();
    // The delegate is told how every cycle ended, with success given as an empty optional.
    hooks.updateCycleFinished(kind, ending);
    return ending;
}

bool FakeUpdateFramework::requestRelaunch()
{
    std::weak_ptr<State> weak = state_;
    // The install counter holds only a weak reference, so a delegate that keeps the postponed
    // install and runs it after the framework is gone changes nothing.
    auto install = [weak] {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            ++state->installs;
        }
    };
    const bool postponed = delegate().shouldPostponeRelaunch(install);
    // Installs at once unless the delegate postponed; the return value tells the test which of the
    // two happened.
    if (!postponed)
        install();
    return postponed;
}

int FakeUpdateFramework::installs() const
{
    std::lock_guard lock(state_->mutex);
    return state_->installs;
}

UpdateFrameworkStatus FakeUpdateFramework::status() const
{
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

std::unique_ptr<Updater> FakeUpdateFramework::makeUpdater(UpdaterDelegate& delegate)
{
    {
        std::lock_guard lock(state_->mutex);
        ++state_->updatersMade;
        // Only a pointer is kept, not ownership: the delegate must outlive its use by delegate,
        // runCycle and requestRelaunch.
        state_->delegate = &delegate;
    }
    return std::make_unique<FakeUpdater>(state_);
}

} // namespace parlo::platform
