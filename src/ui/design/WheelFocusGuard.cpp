#include "ui/design/WheelFocusGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QWheelEvent>

namespace parlo::ui {

namespace {

// Marks a control whose wheel focus the guard took away, so detaching gives it back.
constexpr char tookWheelFocusProperty[] = "parloTookWheelFocus";

// Hands the wheel to the control's ancestors as Qt hands on a wheel nobody took: each in
// turn, nearest first, until one accepts it or the window (or a widget that keeps its
// mouse events) is reached.
void passToAncestors(QWidget& control, const QWheelEvent& wheel)
{
    QPointF position = wheel.position();
    for (QWidget* widget = &control; !widget->isWindow() && !widget->testAttribute(Qt::WA_NoMousePropagation);) {
        position += widget->pos();
        widget = widget->parentWidget();
        if (!widget)
            return;
        QWheelEvent passed(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                           wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
        passed.setTimestamp(wheel.timestamp());
        passed.ignore();
        QCoreApplication::sendEvent(widget, &passed);
        if (passed.isAccepted())
            return;
    }
}

} // namespace

bool WheelFocusGuard::guards(const QWidget& widget)
{
    if (qobject_cast<const QScrollBar*>(&widget))
        return false;
    return qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
        || qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QTabBar*>(&widget);
}

void WheelFocusGuard::attach(QWidget& control)
{
    if (control.focusPolicy() == Qt::WheelFocus) {
        control.setFocusPolicy(Qt::StrongFocus);
        control.setProperty(tookWheelFocusProperty, true);
    }
    control.installEventFilter(this);
}

void WheelFocusGuard::detach(QWidget& control)
{
    control.removeEventFilter(this);
    if (control.property(tookWheelFocusProperty).toBool()) {
        control.setProperty(tookWheelFocusProperty, QVariant());
        if (control.focusPolicy() == Qt::StrongFocus)
            control.setFocusPolicy(Qt::WheelFocus);
    }
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto& control = static_cast<QWidget&>(*watched);
    if (control.hasFocus())
        return false;
    passToAncestors(control, static_cast<const QWheelEvent&>(*event));
    // Dealt with here, so Qt hands it on no further.
    event->accept();
    return true;
}

} // namespace parlo::ui
