#pragma once

#include <QStringList>

#include <functional>

namespace parlo {
class ApplicationsFolderMover;
}

namespace parlo::app {

class AppDelegate;

// Plugs the move into the applications folder into the launch:
// - hand-off: a copy started after a move (`arguments` hold the hand-off) first waits
//   for the copy that started it to quit, has the copy left behind trashed, and then
//   launches again from the top; the previous copy does not count as another Parlo;
// - relaunch hook: the mover quits through the delegate's quit for a relaunch;
// - first window: the offer to move, then `showFirstWindow` unless the moved copy was
//   started instead.
// The delegate and the mover outlive the launch.
void plugMoveIntoLaunch(AppDelegate& delegate, ApplicationsFolderMover& mover, QStringList arguments,
                        std::function<void()> showFirstWindow);

} // namespace parlo::app
