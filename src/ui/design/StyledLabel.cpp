/*
 * A QLabel whose text colour comes from a named palette colour, written into its WindowText role
 * at construction, on setColor and on each palette change.
 */
#include "ui/design/StyledLabel.h"

#include <QEvent>

namespace parlo::ui {

StyledLabel::StyledLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent)
    : QLabel(parent)
    , color_(color)
{
    // Set before the text, so the text is never taken as rich text.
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
    // Re-derives the colour whenever the palette changes, so the label follows the current look.
    if (event->type() == QEvent::PaletteChange)
        applyColor();
    QLabel::changeEvent(event);
}

void StyledLabel::applyColor()
{
    setPaletteRole(*this, QPalette::WindowText, color_);
}

StyledLabel* wrappingLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent)
{
    // The parent, if one is given, owns the label.
    auto* label = new StyledLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace parlo::ui
