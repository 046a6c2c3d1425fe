/*
 * Paints a fixed-height toolbar push button itself. The face is a rounded shape in the accent
 * colour when prominent and in the canvas colour otherwise, with an optional symbol centred
 * together with the title and a focus outline on top. toolbarButtonOpacity sets the fade for the
 * disabled and pressed states. Changing prominence or symbol repaints the button, and a symbol
 * change also makes the layout ask for the size hint again.
 */
#include "ui/design/ParloToolbarButton.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace parlo::ui {

namespace {
constexpr int symbolSize = 14;
constexpr int symbolSpacing = 6;
} // namespace

ParloToolbarButton::ParloToolbarButton(const QString& text, bool prominent, QWidget* parent)
    : QPushButton(text, parent)
    , prominent_(prominent)
{
    setFont(systemFont(ToolbarButtonMetrics::fontSize, QFont::Medium));
    setFixedHeight(ToolbarButtonMetrics::height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks do not take the focus, so the focus ring shows only for keyboard use.
    setFocusPolicy(Qt::TabFocus);
}

qreal ParloToolbarButton::drawingOpacity() const
{
    // isEnabled() already answers for disabled ancestors.
    return toolbarButtonOpacity(isEnabled(), isDown());
}

QSize ParloToolbarButton::sizeHint() const
{
    int contentWidth = fontMetrics().horizontalAdvance(text());
    if (symbol_)
        contentWidth += symbolSize + symbolSpacing;
    // For example, 40-pixel text with a symbol is 40 + 14 + 6 = 60 wide, plus the padding on each
    // side.
    return {contentWidth + 2 * ToolbarButtonMetrics::horizontalPadding, ToolbarButtonMetrics::height};
}

void ParloToolbarButton::setProminent(bool prominent)
{
    if (prominent_ == prominent)
        return;
    prominent_ = prominent;
    update();
}

void ParloToolbarButton::setSymbol(std::optional<Symbol> symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    // The symbol changes the width sizeHint reports, so the layout has to ask again.
    updateGeometry();
    update();
}

void ParloToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawingOpacity());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), ToolbarButtonMetrics::cornerRadius, ToolbarButtonMetrics::cornerRadius);
    painter.fillPath(shape, paletteColor(prominent_ ? PaletteColor::accent : PaletteColor::canvas, *this));
    const QColor ink = paletteColor(prominent_ ? PaletteColor::onAccent : PaletteColor::text, *this);
    painter.setPen(ink);
    painter.setFont(font());
    if (symbol_) {
        // Symbol and title centred together.
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // At width 100 with 40-pixel text, (100 − 60) / 2 = 20, so the symbol spans 20 to 34 and
        // the text starts at 40.
        const qreal left = (width() - (symbolSize + symbolSpacing + textWidth)) / 2.0;
        paintSymbol(painter, *symbol_, QRectF(left, (height() - symbolSize) / 2.0, symbolSize, symbolSize), ink);
        painter.drawText(QRectF(left + symbolSize + symbolSpacing, 0, textWidth + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    } else {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (hasFocus()) {
        // Keyboard users still see where the focus is.
        painter.setOpacity(1);
        painter.setPen(QPen(paletteColor(PaletteColor::accent, *this), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The 0.75 inset is half the 1.5-pixel pen width, so the stroke stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), ToolbarButtonMetrics::cornerRadius,
            ToolbarButtonMetrics::cornerRadius);
    }
}

} // namespace parlo::ui
