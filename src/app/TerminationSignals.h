#pragma once

namespace parlo::app {

// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the Qt event loop, so the
// application shuts down the same way as when the user quits from the menu.
// Call once on the main thread after the application object exists.
void quitOnTerminationSignals();

} // namespace parlo::app
