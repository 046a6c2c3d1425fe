/*
 * Lays out the dictation canvas as three stacked blocks. placeCanvas and canvasHeight are pure
 * geometry. The layout measures the first and third items at the given width, uses canvasHeight to
 * answer size queries and placeCanvas to place the items in setGeometry. Every query returns zero,
 * and nothing is placed, until the layout holds exactly three items.
 */
#include "ui/mainwindow/DictationCanvasLayout.h"

#include <algorithm>

namespace parlo::ui {

CanvasPlacement placeCanvas(const QRect& bounds, int topHeight, int bottomHeight, int editorMinimum, int gap)
{
    const int width = bounds.width();
    // Example with top 300, bottom 120 and gap 16: bounds 800 high give the editor 800 − 452 =
    // 348, and the bottom block ends at 800. Bounds 500 high would leave 48, so the editor takes
    // 185 and the bottom block ends at 637, below the bounds.
    const int editor = std::max(bounds.height() - topHeight - bottomHeight - 2 * gap, editorMinimum);
    const int x = bounds.x();
    const int y = bounds.y();
    return {QRect(x, y, width, topHeight), QRect(x, y + topHeight + gap, width, editor),
        QRect(x, y + topHeight + 2 * gap + editor, width, bottomHeight)};
}

int canvasHeight(int topHeight, int bottomHeight, int minimumHeight, int editorMinimum, int gap)
{
    // With the same blocks and an editor minimum of 185, the canvas asks for 300 + 185 + 120 + 32
    // = 637, or `minimumHeight` if that is larger.
    return std::max(minimumHeight, topHeight + editorMinimum + bottomHeight + 2 * gap);
}

DictationCanvasLayout::DictationCanvasLayout(int minimumHeight, int editorMinimum, int gap, QWidget* parent)
    : ItemListLayout(parent)
    , minimumHeight_(minimumHeight)
    , editorMinimum_(editorMinimum)
    , gap_(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

void DictationCanvasLayout::setMinimumHeight(int height)
{
    if (height == minimumHeight_)
        return;
    minimumHeight_ = height;
    // Invalidating makes the surrounding layout ask heightForWidth again, so the new floor takes
    // effect.
    invalidate();
}

int DictationCanvasLayout::blockHeight(QLayoutItem* item, int width)
{
    // Blocks whose height depends on their width, such as wrapping text, are measured at the real
    // width. Other blocks use their size hint.
    if (item->hasHeightForWidth())
        return item->heightForWidth(width);
    return item->sizeHint().height();
}

QSize DictationCanvasLayout::sizeHint() const
{
    if (!isComplete())
        return {0, 0};
    return {defaultWidth, heightForWidth(defaultWidth)};
}

QSize DictationCanvasLayout::minimumSize() const
{
    if (!isComplete())
        return {0, 0};
    // Height depends on the width; the surrounding layout asks heightForWidth. This is
    // the floor at any width.
    return {0, canvasHeight(items()[0]->minimumSize().height(), items()[2]->minimumSize().height(), minimumHeight_,
                   editorMinimum_, gap_)};
}

int DictationCanvasLayout::heightForWidth(int width) const
{
    if (!isComplete())
        return 0;
    return canvasHeight(blockHeight(items()[0], width), blockHeight(items()[2], width), minimumHeight_, editorMinimum_,
        gap_);
}

void DictationCanvasLayout::setGeometry(const QRect& rect)
{
    // The base call records the rect even when the layout is incomplete and nothing is placed.
    QLayout::setGeometry(rect);
    if (!isComplete())
        return;
    const int width = rect.width();
    const CanvasPlacement placement
        = placeCanvas(rect, blockHeight(items()[0], width), blockHeight(items()[2], width), editorMinimum_, gap_);
    items()[0]->setGeometry(placement.top);
    items()[1]->setGeometry(placement.editor);
    items()[2]->setGeometry(placement.bottom);
}

} // namespace parlo::ui
