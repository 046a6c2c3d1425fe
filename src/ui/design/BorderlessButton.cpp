/*
 * Draws a push button as only its title, in the accent colour. The button stays flat and is never
 * the dialog's default button. It fades to 0.4 opacity when disabled and 0.6 while pressed.
 * Keyboard focus is shown by a line along its bottom edge.
 */
#include "ui/design/BorderlessButton.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Palette.h"

#include <QPainter>

namespace parlo::ui {

BorderlessButton::BorderlessButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setFont(TextStyle::caption());
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
}

QSize BorderlessButton::sizeHint() const
{
    // The hint is the text's advance plus 4 pixels and one line plus 2. A 60-pixel title gives a
    // 64-pixel-wide button.
    return {fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 2};
}

void BorderlessButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
    painter.setPen(paletteColor(PaletteColor::accent, *this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) // keyboard focus: underline the title
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

} // namespace parlo::ui
