#pragma once

#include <array>
#include <functional>
#include <optional>

namespace parlo::app {

// The steps of launching, in the order they run once the application object exists.
// Each is one slot: the shell fills the slots of what it builds, and each later piece
// of the application fills its own slot from the composition code with
// `AppDelegate::setLaunchStep` (see there). An empty slot is skipped, so a piece that
// does not exist yet leaves no trace.
enum class LaunchStep {
    handoff, // wait for a previous copy that handed over after a move, then launch again
    singleInstance, // end in favour of a running Parlo
    mainMenu, // the application's menus
    mainWindow, // created, not shown yet
    hudPanel,
    escapeMonitors,
    statusItem,
    shortcutsAndHooks, // the three shortcuts and the model's change signals
    windowNotifications, // the windows' requests to show or close one another
    updates, // start the update checks
    guideDecision, // whether the first-run guide is pending
    recognizerWarmUp,
    relaunchHook, // the mover's quit for starting the moved copy
    firstWindow, // the move offer, then the main window (and the guide when pending)
};

inline constexpr int launchStepCount = int(LaunchStep::firstWindow) + 1;

// What a step tells the sequence.
enum class LaunchFlow {
    next, // go on with the next step
    // End this run here. A step that waits (the hand-off) starts the sequence again
    // from the top once it is done; one that ends the process has asked for its exit.
    stop,
};

// The ordered slots. Running it calls the filled slots in order until one stops.
class LaunchSequence {
public:
    using Step = std::function<LaunchFlow()>;

    // Replaces the slot's step; an empty function empties it.
    void set(LaunchStep step, Step run) { steps_[std::size_t(step)] = std::move(run); }
    bool has(LaunchStep step) const { return bool(steps_[std::size_t(step)]); }

    // Runs the filled slots in order; the step that stopped the run, if one did.
    std::optional<LaunchStep> run();

private:
    std::array<Step, launchStepCount> steps_;
};

} // namespace parlo::app
