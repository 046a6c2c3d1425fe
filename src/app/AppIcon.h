#pragma once

#include <QIcon>

namespace parlo::app {

// Parlo's application icon, drawn like the desktop entry's icon (desktop/parlo.svg): a
// green tile with a white waveform. Windows and the window switcher show it.
QIcon appIcon();

} // namespace parlo::app
