/*
 * Plugs the move into the applications folder into three of the delegate's launch steps. The
 * hand-off step parses the command line. When it holds a hand-off, the step stops the launch and
 * spawns a coroutine that waits for the mover to complete the hand-off and then launches again; by
 * then the step has already cleared itself. The other two steps give the mover the delegate's quit
 * for a relaunch and the first window to show after the offer.
 */
#include "app/ApplicationsFolderLaunch.h"

#include "app/AppDelegate.h"
#include "core/Task.h"
#include "updates/ApplicationsFolderMover.h"
#include "updates/Handoff.h"

namespace parlo::app {

namespace {

LaunchFlow completeHandoffFirst(AppDelegate& delegate, ApplicationsFolderMover& mover, const QStringList& arguments)
{
    // Once per run: the launch after the wait starts past this step.
    delegate.setLaunchStep(LaunchStep::handoff, {});
    const auto handoff = ApplicationsFolderPolicy::Handoff::parse(arguments);
    if (!handoff)
        return LaunchFlow::next;
    // Recorded before the wait begins, so the copy that started this one is already known to the
    // delegate during the relaunch.
    delegate.previousCopy = handoff->previousProcess;
    // Ends by itself once the hand-over has been answered or given up.
    core::spawn([lifetime = delegate.lifetime(), shell = &delegate, &mover,
                 handoff = *handoff]() -> QCoro::Task<void> {
        co_await mover.completeHandoff(handoff);
        // The delegate is reached through its lifetime token rather than only through the captured
        // pointer; the mover reference must still be valid when the hand-off completes.
        lifetime.apply([&] { shell->launch(); });
    });
    // Stopping leaves the remaining launch steps to the relaunch that follows the hand-off.
    return LaunchFlow::stop;
}

} // namespace

void plugMoveIntoLaunch(AppDelegate& delegate, ApplicationsFolderMover& mover, QStringList arguments,
                        std::function<void()> showFirstWindow)
{
    // The closure keeps its own copy of the arguments, while the delegate and the mover are held
    // by reference.
    delegate.setLaunchStep(LaunchStep::handoff, [&delegate, &mover, arguments = std::move(arguments)] {
        return completeHandoffFirst(delegate, mover, arguments);
    });
    delegate.setLaunchStep(LaunchStep::relaunchHook, [&delegate, &mover] {
        mover.setQuitForRelaunch([&delegate] { delegate.quitForRelaunch(); });
        return LaunchFlow::next;
    });
    delegate.setLaunchStep(LaunchStep::firstWindow, [&mover, showFirstWindow = std::move(showFirstWindow)] {
        mover.offerAtLaunch(showFirstWindow);
        return LaunchFlow::next;
    });
}

} // namespace parlo::app
