/*
 * Paints a rounded rectangle filled with a palette colour scaled by an opacity, with an optional
 * hairline stroke.
 */
#include "ui/design/FilledBox.h"

#include "ui/design/DesignMetrics.h"

#include <QPainter>
#include <QPainterPath>

namespace parlo::ui {

FilledBox::FilledBox(PaletteColor fill, qreal opacity, qreal cornerRadius, bool hairline, QWidget* parent)
    : QWidget(parent)
    , fill_(fill)
    , opacity_(opacity)
    , cornerRadius_(cornerRadius)
    , hairline_(hairline)
{
}

void FilledBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so insetting by half the border width (0.35 for 0.7) keeps
    // the whole line inside the widget.
    const qreal inset = hairline_ ? CardMetrics::borderWidth / 2 : 0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    QColor fill = paletteColor(fill_, *this);
    // The opacity multiplies the colour's own alpha: selection at dark alpha 0.36 and opacity 0.5
    // fills at 0.18.
    fill.setAlphaF(fill.alphaF() * opacity_);
    painter.fillPath(path, fill);
    if (hairline_) {
        painter.setPen(QPen(paletteColor(PaletteColor::hairline, *this), CardMetrics::borderWidth));
        painter.drawPath(path);
    }
}

} // namespace parlo::ui
