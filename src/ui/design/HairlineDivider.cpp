/*
 * A one-pixel hairline that stretches along its orientation and stays fixed across it, painted by
 * filling its whole rectangle.
 */
#include "ui/design/HairlineDivider.h"

#include "ui/design/Palette.h"

#include <QPainter>

namespace parlo::ui {

HairlineDivider::HairlineDivider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , orientation_(orientation)
{
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize HairlineDivider::sizeHint() const
{
    // One pixel in both directions; the size policy decides which one the layout stretches.
    return {1, 1};
}

void HairlineDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), paletteColor(PaletteColor::hairline, *this));
}

} // namespace parlo::ui
