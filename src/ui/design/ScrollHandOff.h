#pragma once

class QAbstractScrollArea;
class QWidget;

namespace parlo::ui {

// The nearest scroll area that `widget` lies in (not `widget` itself); nothing at the top.
QAbstractScrollArea* enclosingScrollArea(const QWidget& widget);

// Makes the mouse wheel over `inner`, a scroll area nested in a scrolling page, move the
// page once `inner` can move no further that way (or cannot scroll at all), instead of
// stopping at the end of the inner list.
void handWheelToPageAtEnds(QAbstractScrollArea& inner);

} // namespace parlo::ui
