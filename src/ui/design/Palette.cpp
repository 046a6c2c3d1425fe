/*
 * Maps each named colour to fixed sRGB components for the light and dark looks. A widget's look is
 * judged from its palette's schemeRole colour. qtPalette builds a whole Qt palette from the named
 * colours and sets schemeRole to the panel colour. A palette it builds therefore reads back as the
 * scheme it was built for: dark panel lightness is about 36, light about 250.
 */
#include "ui/design/Palette.h"

#include <QWidget>

namespace parlo::ui {

namespace {

// The two alphas come light first, then dark, after the six colour components.
struct Variants {
    float darkRed, darkGreen, darkBlue;
    float lightRed, lightGreen, lightBlue;
    float lightAlpha, darkAlpha;
};

// sRGB components: dark (r, g, b), light (r, g, b), light alpha, dark alpha.
Variants variantsOf(PaletteColor color)
{
    switch (color) {
    case PaletteColor::canvas:
        return {0.122f, 0.125f, 0.114f, 0.97f, 0.967f, 0.951f, 1, 1};
    case PaletteColor::panel:
        return {0.141f, 0.145f, 0.122f, 0.986f, 0.984f, 0.973f, 1, 1};
    case PaletteColor::field:
        return {0.165f, 0.169f, 0.153f, 1, 1, 1, 1, 1};
    case PaletteColor::text:
        return {0.925f, 0.922f, 0.894f, 0.14f, 0.19f, 0.17f, 1, 1};
    case PaletteColor::secondaryText:
        return {0.663f, 0.667f, 0.627f, 0.38f, 0.41f, 0.39f, 1, 1};
    case PaletteColor::accent:
        return {0.435f, 0.69f, 0.541f, 0.14f, 0.34f, 0.27f, 1, 1};
    case PaletteColor::prominent:
        return {0.305f, 0.483f, 0.379f, 0.14f, 0.34f, 0.27f, 1, 1};
    case PaletteColor::hairline:
        return {0.231f, 0.239f, 0.216f, 0.85f, 0.87f, 0.83f, 1, 1};
    case PaletteColor::warning:
        return {0.878f, 0.631f, 0.353f, 0.58f, 0.29f, 0.08f, 1, 1};
    case PaletteColor::onAccent:
        return {0.122f, 0.125f, 0.114f, 1, 1, 1, 1, 1};
    case PaletteColor::selection:
        // Selection is the accent at partial alpha (0.22 light, 0.36 dark), so text under it stays
        // readable.
        return {0.435f, 0.69f, 0.541f, 0.14f, 0.34f, 0.27f, 0.22f, 0.36f};
    }
    // A colour not handled above comes back as zero components with zero alpha: fully transparent.
    return {};
}

} // namespace

QColor paletteColor(PaletteColor color, ColorScheme scheme)
{
    const Variants v = variantsOf(color);
    if (scheme == ColorScheme::dark)
        return QColor::fromRgbF(v.darkRed, v.darkGreen, v.darkBlue, v.darkAlpha);
    return QColor::fromRgbF(v.lightRed, v.lightGreen, v.lightBlue, v.lightAlpha);
}

ColorScheme schemeOf(const QPalette& palette)
{
    // Any schemeRole colour with lightness under 128 counts as dark.
    return palette.color(schemeRole).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

QColor paletteColor(PaletteColor color, const QWidget& widget)
{
    return paletteColor(color, schemeOf(widget.palette()));
}

void setPaletteRole(QWidget& widget, QPalette::ColorRole role, PaletteColor color)
{
    // The widget judges its own look.
    setPaletteRole(widget, role, color, widget);
}

void setPaletteRole(QWidget& widget, QPalette::ColorRole role, PaletteColor color, const QWidget& reference)
{
    // An equal palette sends no change event, so calling this from one cannot loop.
    QPalette palette = widget.palette();
    palette.setColor(role, paletteColor(color, reference));
    widget.setPalette(palette);
}

QPalette qtPalette(ColorScheme scheme)
{
    const auto c = [scheme](PaletteColor color) { return paletteColor(color, scheme); };
    const QColor hairline = c(PaletteColor::hairline);
    // The positional arguments are window text, button, light, dark, mid, text, bright text, base
    // and window. Light, dark and mid are all shades of the hairline colour.
    QPalette palette(c(PaletteColor::text), c(PaletteColor::canvas), hairline.lighter(110), hairline.darker(140),
        hairline, c(PaletteColor::text), c(PaletteColor::onAccent), c(PaletteColor::field), c(PaletteColor::canvas));
    palette.setColor(QPalette::ButtonText, c(PaletteColor::text));
    palette.setColor(QPalette::AlternateBase, c(PaletteColor::panel));
    palette.setColor(QPalette::PlaceholderText, c(PaletteColor::secondaryText));
    palette.setColor(QPalette::Highlight, c(PaletteColor::selection));
    // Highlighted text keeps the normal text colour, since the selection colour is a translucent
    // tint.
    palette.setColor(QPalette::HighlightedText, c(PaletteColor::text));
    palette.setColor(QPalette::Link, c(PaletteColor::accent));
    palette.setColor(QPalette::LinkVisited, c(PaletteColor::accent));
    palette.setColor(schemeRole, c(PaletteColor::panel));
    palette.setColor(QPalette::ToolTipText, c(PaletteColor::text));
    // Disabled labels, field text and button text all use the secondary text colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c(PaletteColor::secondaryText));
    return palette;
}

} // namespace parlo::ui
