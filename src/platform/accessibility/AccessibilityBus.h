#pragma once

namespace parlo::platform {

// Whether the accessibility bus can be reached. libatspi ends the whole process when
// it cannot connect, so it is asked only after the bus answered here (asking also
// starts the bus on desktops that start it on demand). Blocks for up to 3 s.
bool accessibilityBusAnswers();

} // namespace parlo::platform
