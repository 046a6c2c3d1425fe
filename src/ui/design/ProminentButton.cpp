/*
 * A push button that, while prominent, overrides its Button and ButtonText palette roles with the
 * prominent and on-accent colours, and otherwise uses the palette it inherits.
 */
#include "ui/design/ProminentButton.h"

#include "ui/design/Palette.h"

#include <QEvent>

namespace parlo::ui {

ProminentButton::ProminentButton(const QString& title, bool prominent, QWidget* parent)
    : QPushButton(title, parent)
    , prominent_(prominent)
{
    if (prominent)
        applyColours();
}

void ProminentButton::setProminent(bool prominent)
{
    if (prominent == prominent_)
        return;
    prominent_ = prominent;
    if (prominent)
        applyColours();
    else
        setPalette(QPalette()); // back to the colours the button inherits
}

void ProminentButton::changeEvent(QEvent* event)
{
    // Re-derives the two roles whenever the palette changes, so a prominent button follows a new
    // look.
    if (event->type() == QEvent::PaletteChange && prominent_)
        applyColours();
    QPushButton::changeEvent(event);
}

void ProminentButton::applyColours()
{
    setPaletteRole(*this, QPalette::Button, PaletteColor::prominent);
    setPaletteRole(*this, QPalette::ButtonText, PaletteColor::onAccent);
}

} // namespace parlo::ui
