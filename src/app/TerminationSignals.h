#pragma once

namespace parlo::app {

// Turns SIGTERM, SIGINT and SIGHUP into a quit request of the application object, the
// same as the menu's quit: the shell's quit rule decides (a refused one can be asked
// again).
// Call once on the main thread after the application object exists.
void quitOnTerminationSignals();

} // namespace parlo::app
