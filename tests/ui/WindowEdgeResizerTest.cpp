/*
 * Checks WindowEdgeResizer in two ways. resizedFrame is a pure function from a handle, a starting
 * frame, the press and current pointer positions and a minimum size to a new frame. On a real
 * window, the resizer's handle child widgets are found by object name and fed synthetic press,
 * move and release events in global coordinates. The tests check where the handles lie, that a
 * drag always measures from the frame at the press, and that a hidden window ignores drags.
 */
#include "ui/mainwindow/WindowEdgeResizer.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace parlo::ui;
using Handle = WindowEdgeResizer::Handle;

namespace {

TEST(WindowEdgeResizer, FramesKeepTheOppositeEdgesAndTheMinimum)
{
    struct Case {
        const char* name;
        Handle handle;
        QPoint to;
        QRect expected;
    };
    // The frame's right edge is at x 900 and its bottom at y 800. Dragging the left edge from 500
    // to 900 would leave 400 wide, so the width is held at 660 and the left edge goes to 900 - 660
    // = 240. The bottom-left corner moved by (-30, +40) gives x 70, width 830 and height 740. An
    // edge handle ignores the pointer's other axis.
    const QRect start(100, 100, 800, 700);
    const QPoint from(500, 500);
    const QSize minimum(660, 680);
    const std::vector<Case> cases{
        {"left edge outwards", Handle::left, {450, 520}, {50, 100, 850, 700}},
        {"left edge inwards stops at the minimum, right edge fixed", Handle::left, {900, 500}, {240, 100, 660, 700}},
        {"right edge", Handle::right, {560, 300}, {100, 100, 860, 700}},
        {"right edge inwards stops at the minimum", Handle::right, {0, 500}, {100, 100, 660, 700}},
        {"bottom edge downwards, top fixed", Handle::bottom, {900, 560}, {100, 100, 800, 760}},
        {"bottom edge upwards stops at the minimum", Handle::bottom, {500, 0}, {100, 100, 800, 680}},
        {"bottom-right corner", Handle::bottomRight, {530, 540}, {100, 100, 830, 740}},
        {"bottom-left corner", Handle::bottomLeft, {470, 540}, {70, 100, 830, 740}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowEdgeResizer::resizedFrame(c.handle, start, from, c.to, minimum), c.expected) << c.name;
}

class ResizerWindowTest : public testing::Test {
protected:
    ResizerWindowTest()
    {
        // The 200-pixel minimum height is what the last drag in the dragging test runs into.
        window.setMinimumSize(300, 200);
        window.setGeometry(100, 100, 600, 400);
        // The resizer is a child of the window and is deleted with it.
        resizer = new WindowEdgeResizer(&window);
    }

    // Each handle is a child widget whose object name comes from WindowEdgeResizer::objectName.
    QWidget* handle(Handle which) { return window.findChild<QWidget*>(WindowEdgeResizer::objectName(which)); }

    static void send(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        const QPointF local = target->mapFromGlobal(global);
        // The button causing the event is always the left one, while `buttons` gives the buttons
        // still held, so a release passes NoButton.
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Press on the handle's centre, move by each offset in turn, release.
    void drag(Handle which, std::initializer_list<QPoint> moves)
    {
        QWidget* target = handle(which);
        const QPoint start = target->mapToGlobal(target->rect().center());
        send(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (QPoint move : moves)
            send(target, QEvent::MouseMove, start + move, Qt::LeftButton);
        // The release happens at the last move's position, or at the press point when there are no
        // moves.
        send(target, QEvent::MouseButtonRelease, start + (moves.size() ? *(moves.end() - 1) : QPoint()), Qt::NoButton);
    }

    QWidget window;
    WindowEdgeResizer* resizer;
};

TEST_F(ResizerWindowTest, HandlesLieOnTheEdgesAboveTheContent)
{
    auto* content = new QWidget(&window); // added later, still below the handles
    content->setGeometry(window.rect());
    window.show();
    // Edge handles are 6 pixels thick and run the full side. The corner handle is 16 by 16, so at
    // a width of 600 it starts at 600 - 16 = 584.
    EXPECT_EQ(handle(Handle::left)->geometry(), QRect(0, 0, 6, 400));
    EXPECT_EQ(handle(Handle::bottomRight)->geometry(), QRect(584, 384, 16, 16));
    // The handles follow the new size: the bottom one now spans 700 and sits at 500 - 6 = 494.
    window.resize(700, 500);
    EXPECT_EQ(handle(Handle::bottom)->geometry(), QRect(0, 494, 700, 6));
    EXPECT_EQ(window.childAt(2, 250), handle(Handle::left));
    EXPECT_EQ(window.childAt(2, 497), handle(Handle::bottomLeft)); // corners win over edges
    EXPECT_EQ(window.childAt(350, 250), content);
    EXPECT_EQ(window.childAt(350, 2), content); // no handle on the top edge
}

TEST_F(ResizerWindowTest, DraggingResizesFromTheFrameAtThePress)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect before = window.geometry();

    drag(Handle::left, {}); // a press without movement changes nothing
    EXPECT_EQ(window.geometry(), before);

    // The moves are offsets from the press, not added up, so only the last one (-50) counts, and
    // the left edge ignores its vertical 10.
    drag(Handle::left, {{-30, 0}, {-50, 10}});
    EXPECT_EQ(window.geometry(), QRect(before.x() - 50, before.y(), before.width() + 50, before.height()));

    // A second drag starts from the frame now; passing the minimum and coming back
    // follows the pointer again.
    const QRect widened = window.geometry();
    // Going far past the minimum clamps the frame for a moment, but the final offset is measured
    // again from the widened frame at this press.
    drag(Handle::bottomRight, {{-1000, -1000}, {20, 30}});
    EXPECT_EQ(window.geometry(), QRect(widened.topLeft(), QSize(widened.width() + 20, widened.height() + 30)));

    drag(Handle::bottom, {{0, -1000}});
    // Dragging up 1000 stops at the fixture's minimum height of 200 while the top edge stays put.
    EXPECT_EQ(window.geometry().height(), 200);
    EXPECT_EQ(window.geometry().top(), widened.top());
}

TEST_F(ResizerWindowTest, NothingHappensOutsideAShownWindow)
{
    // The window was never shown, so the drag leaves the size set in the fixture.
    drag(Handle::right, {{40, 0}}); // never shown
    EXPECT_EQ(window.geometry().size(), QSize(600, 400));
}

} // namespace
