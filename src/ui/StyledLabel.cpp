/*
 * A plain-text label whose text colour is a named palette colour. The colour is resolved again on
 * every palette change, so switching between light and dark looks recolours the label.
 */
#include "ui/StyledLabel.h"

#include <QEvent>

namespace parlo::ui {

StyledLabel::StyledLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent)
    : QLabel(parent)
    , color_(color)
{
    // With plain text, markup in the text is shown literally.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
}

void StyledLabel::setColor(PaletteColor color)
{
    if (color == color_)
        return;
    color_ = color;
    applyColor();
}

void StyledLabel::changeEvent(QEvent* event)
{
    // A palette change from the parent or the style re-resolves the named colour. setPalette in
    // applyColor posts another change, which the equality check there ends.
    if (event->type() == QEvent::PaletteChange)
        applyColor();
    QLabel::changeEvent(event);
}

void StyledLabel::applyColor()
{
    QPalette palette = this->palette();
    const QColor color = paletteColor(color_, *this);
    if (palette.color(QPalette::WindowText) == color)
        return; // setting the same colour would only post another palette change
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

}  // namespace parlo::ui
