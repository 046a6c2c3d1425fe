/*
 * Paints one symbol over its whole fixed square. The colour is resolved from the palette at each
 * paint rather than stored as a QColor.
 */
#include "ui/SymbolView.h"

#include <QPainter>

namespace parlo::ui {

SymbolView::SymbolView(Symbol symbol, PaletteColor color, int size, QWidget* parent)
    : QWidget(parent)
    , symbol_(symbol)
    , color_(color)
    , size_(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolView::setColor(PaletteColor color)
{
    // Setting the same colour again does not schedule a repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's full rectangle is the symbol's box.
    paintSymbol(painter, symbol_, QRectF(rect()), paletteColor(color_, *this));
}

} // namespace parlo::ui
