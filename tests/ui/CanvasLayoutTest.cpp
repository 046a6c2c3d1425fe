/*
 * Tests for the dictation canvas geometry. `placeCanvas` and `canvasHeight` are pure functions
 * that stack a top block, an editor and a bottom block with a fixed gap. `DictationCanvasLayout`
 * applies the same rules to exactly three widgets, including inside a resizable scroll area.
 * `CappedWidth` reports a child's natural size up to a width cap and wraps longer content at the
 * cap.
 */
#include "support/QtPrinters.h"
#include "ui/design/CappedWidth.h"
#include "ui/mainwindow/DictationCanvasLayout.h"
#include "ui/shared/StreamingTextView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::ui;

namespace parlo::ui {
// Lets gtest print a `CanvasPlacement` as its three rectangles when a comparison fails.
void PrintTo(const CanvasPlacement& placement, std::ostream* out)
{
    *out << "top ";
    ::PrintTo(placement.top, out);
    *out << ", editor ";
    ::PrintTo(placement.editor, out);
    *out << ", bottom ";
    ::PrintTo(placement.bottom, out);
}
} // namespace parlo::ui

namespace {

// Within the bounds the editor takes what is left once the top block, the bottom block and the two
// gaps are placed. First case: the editor starts at 100+16=116, the bottom block at 800-60=740, so
// the editor is 740-16-116=608 high.
TEST(CanvasPlacement, EditorTakesWhatTheBlocksLeave)
{
    struct Case {
        const char* name;
        QRect bounds;
        int top;
        int bottom;
        CanvasPlacement expected;
    };
    // Editor minimum 185, gap 16.
    const std::vector<Case> cases{
        {"extra height goes to the editor", {0, 0, 700, 800}, 100, 60,
            {{0, 0, 700, 100}, {0, 116, 700, 608}, {0, 740, 700, 60}}},
        {"exactly the content", {0, 0, 700, 377}, 100, 60, {{0, 0, 700, 100}, {0, 116, 700, 185}, {0, 317, 700, 60}}},
        {"short bounds: editor at its minimum, bottom block beyond", {0, 0, 700, 200}, 100, 60,
            {{0, 0, 700, 100}, {0, 116, 700, 185}, {0, 317, 700, 60}}},
        {"offset bounds", {10, 20, 500, 400}, 0, 0, {{10, 20, 500, 0}, {10, 36, 500, 368}, {10, 420, 500, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeCanvas(c.bounds, c.top, c.bottom, 185, 16), c.expected) << c.name;

    // Content height 377 against a minimum of 0, so the content wins. The next line covers the
    // reverse case.
    EXPECT_EQ(canvasHeight(100, 60, 0, 185, 16), 377);
    EXPECT_EQ(canvasHeight(100, 60, 900, 185, 16), 900); // the minimum wins
}

// A block whose height depends on its width: 40 lines' worth of area.
class AreaBlock : public QWidget {
public:
    // Height-for-width is switched on both in the size policy and through the overrides, so the
    // layout asks for a height at its real width.
    explicit AreaBlock(int area)
        : area_(area)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Integer area divided by width, clamped so a zero width cannot divide by zero. For example
    // 66000/660=100 and 66000/330=200.
    int heightForWidth(int width) const override { return area_ / std::max(width, 1); }
    // The hint is the height at width 100: 660 for the top block and 330 for the bottom one.
    QSize sizeHint() const override { return {100, heightForWidth(100)}; }

private:
    int area_;
};

TEST(DictationCanvas, SizesAtTheWidthAndPlacesThreeBlocks)
{
    QWidget canvas;
    auto* layout = new DictationCanvasLayout(0, 185, 16, &canvas);
    auto* top = new AreaBlock(66000); // 100 high at 660
    auto* editor = new QWidget;
    auto* bottom = new AreaBlock(33000);
    layout->addWidget(top);
    layout->addWidget(editor);
    layout->addWidget(bottom);

    // With no width known the layout assumes 660. That gives 100 for the top, 33000/660=50 for the
    // bottom, 185 for the editor and two gaps of 16.
    EXPECT_EQ(layout->sizeHint(), QSize(660, 100 + 185 + 50 + 32)); // no width known: 660
    // At width 330 the blocks double to 200 and 100, so the total is 200+185+100+32=517.
    EXPECT_EQ(layout->heightForWidth(330), 200 + 185 + 100 + 32);
    layout->setMinimumHeight(1000);
    // The minimum height now raises the total from 517 to 1000.
    EXPECT_EQ(layout->heightForWidth(330), 1000);

    canvas.resize(660, 1000);
    // The extra height goes to the editor: 1000-100-50-32=818. The bottom block sits flush with
    // the bottom edge at y 950.
    layout->setGeometry(canvas.rect());
    EXPECT_EQ(top->geometry(), QRect(0, 0, 660, 100));
    EXPECT_EQ(editor->geometry(), QRect(0, 116, 660, 1000 - 100 - 50 - 32));
    EXPECT_EQ(bottom->geometry(), QRect(0, 1000 - 50, 660, 50));
}

// The scroll bar is always on, so the viewport width stays the same whether or not scrolling is
// needed. Each resize sets the layout minimum to the viewport height, then processes events so the
// layout actually runs.
TEST(DictationCanvas, GrowsTheEditorInATallScrollAreaAndScrollsInAShortOne)
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* canvas = new QWidget;
    auto* layout = new DictationCanvasLayout(0, 185, 16, canvas);
    auto* editor = new QWidget;
    layout->addWidget(new AreaBlock(66000));
    layout->addWidget(editor);
    layout->addWidget(new AreaBlock(33000));
    scroll.setWidget(canvas);
    scroll.resize(700, 900);
    scroll.show();
    const int viewport = scroll.viewport()->height();
    layout->setMinimumHeight(viewport);
    QApplication::processEvents();
    EXPECT_EQ(canvas->height(), viewport);
    EXPECT_GT(editor->height(), 185);
    EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0);

    // At height 300 the editor cannot shrink below 185, so the canvas outgrows the viewport and
    // the scroll range opens.
    scroll.resize(700, 300);
    layout->setMinimumHeight(scroll.viewport()->height());
    QApplication::processEvents();
    EXPECT_EQ(editor->height(), 185);
    EXPECT_GT(canvas->height(), scroll.viewport()->height());
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0);
}

// With any block count other than three, the layout reports no size and leaves each widget's
// geometry as it was, even with a nonzero first argument.
TEST(DictationCanvas, AnyOtherNumberOfBlocksTakesNoRoom)
{
    for (int blocks : {2, 4}) {
        QWidget canvas;
        auto* layout = new DictationCanvasLayout(500, 185, 16, &canvas);
        QList<QWidget*> widgets;
        for (int i = 0; i < blocks; ++i) {
            widgets << new QWidget;
            widgets.back()->setGeometry(1, 2, 3, 4);
            layout->addWidget(widgets.back());
        }
        EXPECT_EQ(layout->sizeHint(), QSize(0, 0)) << blocks;
        layout->setGeometry(QRect(0, 0, 800, 800));
        for (QWidget* widget : widgets)
            EXPECT_EQ(widget->geometry(), QRect(1, 2, 3, 4)) << blocks;
    }
}

// Short text keeps its own size hint, which here is narrower than the 560 cap.
TEST(CappedWidth, KeepsShortTextAndWrapsLongTextAtTheCap)
{
    const QFont font = QApplication::font();
    QWidget shortHolder;
    auto* shortLayout = new CappedWidth(560, &shortHolder);
    auto* shortText = new StreamingTextView(u"みじかい"_s, false, 0, font, 10);
    shortText->setAnimationsEnabled(false);
    shortLayout->addWidget(shortText);
    EXPECT_EQ(shortLayout->sizeHint(), shortText->sizeHint());
    EXPECT_LT(shortLayout->sizeHint().width(), 560);

    QWidget longHolder;
    // Although the holder offers only 200, the layout still reports the cap width. `activate()`
    // then resizes the top-level holder to that hint, and the text fills it from the origin.
    longHolder.resize(200, 50); // offered less than the cap: still reports the cap
    auto* longLayout = new CappedWidth(560, &longHolder);
    auto* longText = new StreamingTextView(u"とても長い文章が続いていきます。"_s.repeated(8), false, 0, font, 10);
    longText->setAnimationsEnabled(false);
    longLayout->addWidget(longText);
    longLayout->activate();
    EXPECT_EQ(longLayout->sizeHint(), QSize(560, longText->heightForWidth(560)));
    EXPECT_GT(longText->heightForWidth(560), shortText->sizeHint().height());
    EXPECT_EQ(longHolder.size(), longLayout->sizeHint());
    EXPECT_EQ(longText->geometry(), QRect(QPoint(0, 0), longLayout->sizeHint()));

    QWidget emptyHolder;
    auto* empty = new CappedWidth(560, &emptyHolder);
    // An empty layout reports a zero size.
    EXPECT_EQ(empty->sizeHint(), QSize(0, 0));
}

} // namespace
