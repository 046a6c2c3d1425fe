/*
 * Lays invisible resize handles over the left, right and bottom edges and the two bottom corners
 * of a view; the top edge has none and is never moved. Each EdgeHandle first asks the window
 * system to run the resize through startSystemResize. If that is refused, the handle moves the
 * window itself, with resizedFrame measuring every step from the press. An event filter on the
 * view repositions the handles on each resize and raises them whenever a child is added, so they
 * stay on top and keep taking presses.
 */
#include "ui/mainwindow/WindowEdgeResizer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace parlo::ui {

namespace {

using Handle = WindowEdgeResizer::Handle;

Qt::CursorShape cursorFor(Handle handle)
{
    switch (handle) {
    case Handle::left:
    case Handle::right:
        return Qt::SizeHorCursor;
    case Handle::bottom:
        return Qt::SizeVerCursor;
    case Handle::bottomLeft:
        return Qt::SizeBDiagCursor;
    case Handle::bottomRight:
        return Qt::SizeFDiagCursor;
    }
    return Qt::ArrowCursor;
}

// The window's least size: the larger of the widget's and the native window's minimum.
QSize minimumSizeOf(QWidget& window)
{
    // The widget's minimum is widened by the native window's minimum, so neither can be undercut.
    QSize minimum = window.minimumSize();
    if (const QWindow* handle = window.windowHandle())
        minimum = minimum.expandedTo(handle->minimumSize());
    return minimum;
}

// One handle: nothing drawn, its whole rectangle takes the press. A drag starts once
// the pointer has moved; the window manager resizes when it supports it, otherwise
// every move computes the geometry from where the drag began.
class EdgeHandle : public QWidget {
public:
    EdgeHandle(Handle handle, QWidget* parent)
        : QWidget(parent)
        , handle_(handle)
    {
        setObjectName(WindowEdgeResizer::objectName(handle));
        setCursor(cursorFor(handle));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons are ignored and passed on to the parent.
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // Kept in global coordinates, because the window moves under the pointer during a drag and
        // local positions would shift with it.
        press_ = event->globalPosition().toPoint();
        drag_.reset();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Does nothing without a recorded press or once the left button is up. press_ is also
        // cleared after the window manager takes over.
        if (!press_ || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint mouse = event->globalPosition().toPoint();
        QWidget* window = this->window();
        QWindow* native = window ? window->windowHandle() : nullptr;
        if (!native || !window->isVisible())
            return;
        if (!drag_) {
            // A move that ends at the press point starts nothing, so a plain click never resizes.
            if (mouse == *press_)
                return;
            // If the window system accepts, it runs the rest of the resize; a false return falls
            // through to resizing by hand.
            if (native->startSystemResize(WindowEdgeResizer::edges(handle_))) {
                press_.reset(); // the window manager has the pointer now
                return;
            }
            // Measured from the press, so the edge stays under the pointer.
            drag_ = Drag{window->geometry(), *press_};
        }
        const QRect frame = WindowEdgeResizer::resizedFrame(handle_, drag_->frame, drag_->mouse, mouse,
            minimumSizeOf(*window));
        // Near the minimum size the computed frame often stays the same, so an unchanged frame is
        // not set again.
        if (frame != window->geometry())
            window->setGeometry(frame);
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        // A release ends both a pending press and a hand-run drag.
        press_.reset();
        drag_.reset();
    }

private:
    struct Drag {
        QRect frame;
        QPoint mouse;
    };

    Handle handle_;
    std::optional<QPoint> press_;
    std::optional<Drag> drag_;
};

} // namespace

// Creates one EdgeHandle per entry of allHandles as a child of the view, stored at its enum index,
// and watches the view for resizes and new children.
WindowEdgeResizer::WindowEdgeResizer(QWidget* view)
    : QObject(view)
    , view_(view)
{
    for (Handle handle : allHandles) {
        auto* widget = new EdgeHandle(handle, view);
        widget->show();
        handles_[std::size_t(handle)] = widget;
    }
    placeHandles();
    // Raised above the view's other children so that presses in the handle strips reach them.
    raiseHandles();
    view->installEventFilter(this);
}

// Edges are edgeThickness wide and run the full side; corners are cornerSize squares. The
// bottom-left and bottom-right corners overlap the edge strips beside them.
QRect WindowEdgeResizer::handleRect(Handle handle, const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    switch (handle) {
    case Handle::left:
        return {0, 0, edgeThickness, h};
    case Handle::right:
        return {w - edgeThickness, 0, edgeThickness, h};
    case Handle::bottom:
        return {0, h - edgeThickness, w, edgeThickness};
    case Handle::bottomLeft:
        return {0, h - cornerSize, cornerSize, cornerSize};
    case Handle::bottomRight:
        return {w - cornerSize, h - cornerSize, cornerSize, cornerSize};
    }
    return {};
}

Qt::Edges WindowEdgeResizer::edges(Handle handle)
{
    switch (handle) {
    case Handle::left:
        return Qt::LeftEdge;
    case Handle::right:
        return Qt::RightEdge;
    case Handle::bottom:
        return Qt::BottomEdge;
    case Handle::bottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case Handle::bottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    }
    return {};
}

QString WindowEdgeResizer::objectName(Handle handle)
{
    switch (handle) {
    case Handle::left:
        return QStringLiteral("resizeLeftEdge");
    case Handle::right:
        return QStringLiteral("resizeRightEdge");
    case Handle::bottom:
        return QStringLiteral("resizeBottomEdge");
    case Handle::bottomLeft:
        return QStringLiteral("resizeBottomLeftCorner");
    case Handle::bottomRight:
        return QStringLiteral("resizeBottomRightCorner");
    }
    return {};
}

// Left handle example: start x 100, width 400, minimum width 300, dx 150. The width becomes
// max(250, 300) = 300 and x becomes 100 + 400 − 300 = 200, so the right edge stays at 500.
QRect WindowEdgeResizer::resizedFrame(Handle handle, const QRect& start, const QPoint& startMouse,
                                      const QPoint& mouse, const QSize& minimum)
{
    const int dx = mouse.x() - startMouse.x();
    const int dy = mouse.y() - startMouse.y();
    const bool left = handle == Handle::left || handle == Handle::bottomLeft;
    const bool right = handle == Handle::right || handle == Handle::bottomRight;
    const bool bottom = handle == Handle::bottom || handle == Handle::bottomLeft || handle == Handle::bottomRight;

    int x = start.x();
    int width = start.width();
    if (left) {
        width = std::max(start.width() - dx, minimum.width());
        x = start.x() + start.width() - width; // the right edge stays
    } else if (right) {
        width = std::max(start.width() + dx, minimum.width());
    }
    // A bottom drag upwards shrinks the height only down to the minimum: start 300, dy −200,
    // minimum 200 gives 200.
    const int height = bottom ? std::max(start.height() + dy, minimum.height()) : start.height();
    return {x, start.y(), width, height}; // the top edge always stays
}

bool WindowEdgeResizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Resize)
            placeHandles();
        else if (event->type() == QEvent::ChildAdded)
            raiseHandles();
    }
    // The event is never swallowed; the view still receives every event.
    return QObject::eventFilter(watched, event);
}

void WindowEdgeResizer::placeHandles()
{
    for (Handle handle : allHandles) {
        if (QWidget* widget = handles_[std::size_t(handle)])
            widget->setGeometry(handleRect(handle, view_->size()));
    }
}

void WindowEdgeResizer::raiseHandles()
{
    for (Handle handle : allHandles) {
        if (QWidget* widget = handles_[std::size_t(handle)])
            widget->raise();
    }
}

} // namespace parlo::ui
