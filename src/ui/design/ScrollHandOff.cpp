/*
 * Passes vertical wheel scrolling from a nested scroll area to the nearest enclosing one once the
 * inner area is at its end in that direction. An event filter on the inner viewport inspects each
 * wheel event. It either lets the event through, or resends it to the outer area's vertical scroll
 * bar and swallows it.
 */
#include "ui/design/ScrollHandOff.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace parlo::ui {

namespace {

class WheelHandOff : public QObject {
public:
    // Parented to the inner area so it is destroyed with it. The filter sits on the viewport
    // because wheel events arrive there.
    explicit WheelHandOff(QAbstractScrollArea& inner)
        : QObject(&inner)
        , inner_(inner)
    {
        inner.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Touchpads report pixel deltas; when there are none, the wheel's angle delta is used.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
        // The inner area keeps the event when it has no vertical part, is mostly horizontal, or
        // can still scroll that way. An area that cannot scroll at all has its minimum equal to
        // its maximum, so it always hands off.
        if (delta.y() == 0 || std::abs(delta.x()) > std::abs(delta.y()) || canMove(delta.y()))
            return false;
        QAbstractScrollArea* page = enclosingScrollArea(inner_);
        if (!page)
            return false;
        QCoreApplication::sendEvent(page->verticalScrollBar(), wheel);
        // Returning true stops the inner area from also handling the event.
        return true;
    }

private:
    // A positive delta scrolls up.
    bool canMove(int delta) const
    {
        const QScrollBar* bar = inner_.verticalScrollBar();
        return delta > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
    }

    QAbstractScrollArea& inner_;
};

} // namespace

QAbstractScrollArea* enclosingScrollArea(const QWidget& widget)
{
    // Starts at the parent, so `widget` itself is never returned, even if it is a scroll area.
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

void handWheelToPageAtEnds(QAbstractScrollArea& inner)
{
    // No pointer is kept, because the Qt parent owns the filter.
    new WheelHandOff(inner);
}

} // namespace parlo::ui
