#pragma once

#include <QObject>

class QWidget;

namespace parlo::ui {

// Keeps the mouse wheel from changing a setting while it scrolls a page: a drop-down,
// spin box, slider or tab bar takes the wheel only while it has the keyboard focus
// (given by a click or Tab, no longer by the wheel itself); otherwise the wheel goes on
// to what lies under the control, as it would over a label, so the page scrolls. The
// application's style attaches it to every such control.
class WheelFocusGuard : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the wheel changes the value of `widget` (a scroll bar is not guarded: the
    // wheel over it scrolls, as it should).
    static bool guards(const QWidget& widget);

    void attach(QWidget& control);
    void detach(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace parlo::ui
