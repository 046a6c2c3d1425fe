#pragma once

#include "ui/design/ItemListLayout.h"

namespace parlo::ui {

// Where the three blocks of the dictation canvas go inside `bounds`: the top block,
// the editor with all the height the others leave (never less than the editor's
// minimum) and the bottom block, `gap` apart. When the bounds are too short the bottom
// block reaches below them.
struct CanvasPlacement {
    QRect top;
    QRect editor;
    QRect bottom;

    bool operator==(const CanvasPlacement&) const = default;
};

CanvasPlacement placeCanvas(const QRect& bounds, int topHeight, int bottomHeight, int editorMinimum, int gap);
// The height the canvas asks for: its blocks with the editor at its minimum, but at
// least `minimumHeight`.
int canvasHeight(int topHeight, int bottomHeight, int minimumHeight, int editorMinimum, int gap);

// Stacks exactly three items (a top block, the editor, a bottom block) and gives the
// editor the height that is left. The canvas is at least `minimumHeight` high and tall
// enough for both blocks at their height for the width and the editor at its minimum,
// so that a surrounding scroll area scrolls when the window is short. With any other
// number of items it takes no room and places nothing.
class DictationCanvasLayout : public ItemListLayout {
    Q_OBJECT

public:
    // Width used where no width is known yet.
    static constexpr int defaultWidth = 660;

    DictationCanvasLayout(int minimumHeight, int editorMinimum, int gap, QWidget* parent = nullptr);

    int minimumHeight() const { return minimumHeight_; }
    void setMinimumHeight(int height);
    int editorMinimum() const { return editorMinimum_; }
    int gap() const { return gap_; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    bool isComplete() const { return items().size() == 3; }
    // The height of a block laid out at `width`.
    static int blockHeight(QLayoutItem* item, int width);

    int minimumHeight_;
    int editorMinimum_;
    int gap_;
};

} // namespace parlo::ui
