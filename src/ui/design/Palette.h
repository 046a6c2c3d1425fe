#pragma once

#include "platform/desktop/ColorSchemeProbe.h"

#include <QColor>
#include <QPalette>

class QWidget;

// The named colours every screen draws with. Each has a light and a dark variant; a
// widget picks the variant of the palette it is drawn with, so switching the
// application palette repaints every screen in the other look without rebuilding it.
namespace parlo::ui {

using platform::ColorScheme;

enum class PaletteColor {
    canvas, // windows and screens; non-prominent toolbar buttons
    panel, // side panes and settings pages; the correction card
    field, // cards and text areas
    text, // primary text
    secondaryText, // captions, hints, row details, placeholders
    accent, // accent; prominent toolbar buttons; insertion point
    prominent, // tint of prominent and suggested-action buttons
    hairline, // borders and dividers
    warning, // warnings and attention marks
    onAccent, // labels drawn on the accent
    selection, // selected text (translucent)
};

QColor paletteColor(PaletteColor color, ColorScheme scheme);

// The role that tells which look a palette was made for. Views give their own window,
// button and text roles named colours, and a child inherits them, so those roles can
// still hold the previous look's colours when the look changes; nothing sets this one
// on a single widget, so every widget's palette keeps naming the application's look.
inline constexpr QPalette::ColorRole schemeRole = QPalette::ToolTipBase;

// The scheme a Qt palette was made for: dark when its `schemeRole` colour is dark,
// light otherwise (so an unknown palette draws the light variants).
ColorScheme schemeOf(const QPalette& palette);
// A named colour in the look `widget` is drawn with.
QColor paletteColor(PaletteColor color, const QWidget& widget);

// Sets one role of `widget`'s palette to a named colour in the look `widget` is drawn
// with. Call it again on QEvent::PaletteChange to follow a change of look.
void setPaletteRole(QWidget& widget, QPalette::ColorRole role, PaletteColor color);
// The same in the look `reference` is drawn with: for a view that colours its children
// on its own QEvent::PaletteChange, which comes before the children's palettes follow.
void setPaletteRole(QWidget& widget, QPalette::ColorRole role, PaletteColor color, const QWidget& reference);

// The Qt palette of a scheme: window, base, text, button, highlight and the other
// standard roles filled from the named colours.
QPalette qtPalette(ColorScheme scheme);

} // namespace parlo::ui
