#pragma once

#include <QFont>

// Sizes of the shared design elements, in logical pixels (the screens were laid out in
// points of 1 logical pixel each); durations in seconds.
namespace parlo::ui {

namespace CardMetrics {
inline constexpr int spacing = 16; // between the card's items
inline constexpr int padding = 20; // on all four edges
inline constexpr qreal cornerRadius = 10;
inline constexpr qreal borderWidth = 0.7; // inside the edge, in the hairline colour
} // namespace CardMetrics

namespace RowMetrics {
inline constexpr int spacing = 20; // between the label column and the control
inline constexpr int labelSpacing = 5; // between title and detail
inline constexpr int titleSize = 13; // medium weight
inline constexpr int detailSize = 12; // regular, secondary colour, wraps
inline constexpr int minimumHeight = 30;
} // namespace RowMetrics

namespace ToolbarButtonMetrics {
inline constexpr int fontSize = 13; // medium weight
inline constexpr int horizontalPadding = 14;
inline constexpr int height = 32;
inline constexpr qreal cornerRadius = 6;
} // namespace ToolbarButtonMetrics

// The system font at a pixel size and weight.
QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The font's monospaced counterpart at the same size and weight (shortcut labels,
// version numbers).
QFont monospaced(QFont font);

// The named text styles of the screens, at the sizes the screens were designed with.
namespace TextStyle {
QFont caption(); // 10, regular: captions, row dates and small buttons
QFont headline(); // 13, semibold: section headings
} // namespace TextStyle

// A toolbar button's opacity: faded when disabled, pressed or not; dimmed while pressed.
constexpr qreal toolbarButtonOpacity(bool enabled, bool pressed)
{
    if (!enabled)
        return 0.4;
    return pressed ? 0.75 : 1.0;
}

} // namespace parlo::ui
