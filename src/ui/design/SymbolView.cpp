/*
 * Draws one symbol into a fixed square widget, in either a named palette colour or an explicit
 * custom colour. Also renders symbols into icons for buttons.
 */
#include "ui/design/SymbolView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace parlo::ui {

SymbolView::SymbolView(Symbol symbol, int size, PaletteColor color, QWidget* parent)
    : QWidget(parent)
    , symbol_(symbol)
    , size_(size)
    , color_(color)
{
    setFixedSize(size, size);
    // Mouse events go to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolView::setColor(PaletteColor color)
{
    setSymbol(symbol_, color);
}

void SymbolView::setSymbol(Symbol symbol, PaletteColor color)
{
    // An active custom colour always forces the update, because setting the symbol clears the
    // custom colour and returns to the named one; setColor does the same through this method.
    if (symbol == symbol_ && color == color_ && !custom_.isValid())
        return;
    symbol_ = symbol;
    color_ = color;
    custom_ = QColor();
    update();
}

void SymbolView::setCustomColor(const QColor& color)
{
    // An invalid colour returns to the named colour at the next paint.
    custom_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSymbol(painter, symbol_, QRectF(rect()), custom_.isValid() ? custom_ : paletteColor(color_, *this));
}

QIcon symbolIcon(Symbol symbol, const QColor& color, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in device pixels: size 14 gives 28 × 28 at ratio 2 and 21 × 21 at ratio
    // 1.5. Painting still uses logical coordinates from 0 to size.
    QPixmap pixmap(qCeil(size * ratio), qCeil(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSymbol(painter, symbol, QRectF(0, 0, size, size), color);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace parlo::ui
