#pragma once

#include <QString>

class QWidget;

namespace parlo::app {

// A top-level window that floats above the others without ever being activated or
// focused, lets clicks pass through and has a transparent background, holding
// `content` edge to edge: the HUD and the glow marks. Hidden until shown; the caller
// owns it.
QWidget* makeFloatingPanel(QWidget* content, const QString& title);

} // namespace parlo::app
