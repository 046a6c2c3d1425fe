/*
 * Paints the icon from one drawing in a 256-unit square: a rounded tile filled with a vertical
 * gradient, with rounded white bars on top. The drawing is done at several pixel sizes, and the
 * results go into one QIcon, from which Qt takes the size nearest to what it needs.
 */
#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace parlo::app {
namespace {

// The bars of the waveform in the 256-unit square of the icon: left, top, height.
constexpr qreal bars[][3] = {{61, 105, 46}, {90, 82, 92}, {119, 62, 132}, {148, 88, 80}, {177, 108, 40}};

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: at 32 px the factor is 0.125, so a bar 18 units wide comes out 2.25 px wide.
    painter.scale(size / 256.0, size / 256.0);
    // The gradient runs from the tile's top edge (16) to its bottom edge (16 + 224 = 240).
    QLinearGradient tile(0, 16, 0, 240);
    tile.setColorAt(0, QColor(0x3f, 0xb4, 0x7e));
    tile.setColorAt(1, QColor(0x1e, 0x7a, 0x52));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(16, 16, 224, 224), 52, 52);
    painter.fillPath(shape, tile);
    for (const auto& bar : bars) {
        QPainterPath path;
        // A corner radius of half the width (9 of 18) rounds each bar's ends fully.
        path.addRoundedRect(QRectF(bar[0], bar[1], 18, bar[2]), 9, 9);
        painter.fillPath(path, Qt::white);
    }
    return pixmap;
}

} // namespace

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace parlo::app
