#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <array>

class QWidget;

namespace parlo::ui {

// Invisible drag handles over the left, right and bottom edges and the two bottom
// corners of a view, which resize the window that shows the view (for frameless or
// docked layouts where the window's own border is out of reach). The window manager
// resizes where it can; elsewhere the handles move the window's geometry themselves,
// never below its minimum size. There is no handle on the top edge. Main thread.
class WindowEdgeResizer : public QObject {
    Q_OBJECT

public:
    // Listed in stacking order: the corners lie above the edges where they overlap.
    enum class Handle { left, right, bottom, bottomLeft, bottomRight };
    static constexpr std::array<Handle, 5> allHandles{
        Handle::left, Handle::right, Handle::bottom, Handle::bottomLeft, Handle::bottomRight};

    static constexpr int edgeThickness = 6;
    static constexpr int cornerSize = 16;

    // Lays the handles over `view` (as its children, kept above its other children);
    // owned by the view.
    explicit WindowEdgeResizer(QWidget* view);

    // Where the handle lies in a view of `size`.
    static QRect handleRect(Handle handle, const QSize& size);
    static Qt::Edges edges(Handle handle);
    static QString objectName(Handle handle);

    // The window geometry while dragging `handle` from `startMouse` to `mouse`, for a
    // window whose geometry was `start` when the drag began: the opposite edges stay,
    // and neither side goes below `minimum`. Global coordinates, y downwards.
    static QRect resizedFrame(Handle handle, const QRect& start, const QPoint& startMouse, const QPoint& mouse,
                              const QSize& minimum);

    QWidget* handleWidget(Handle handle) const { return handles_[std::size_t(handle)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeHandles();
    void raiseHandles();

    QWidget* view_;
    std::array<QPointer<QWidget>, 5> handles_;
};

} // namespace parlo::ui
