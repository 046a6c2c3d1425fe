#pragma once

#include "ui/design/Palette.h"
#include "ui/design/WheelFocusGuard.h"

#include <QProxyStyle>

namespace parlo::ui {

// The named colours of selected states and check boxes. Each mark keeps a contrast of
// at least 3:1 against the canvas, panel and field colours it sits on, in both looks;
// a desktop style derives them from the window colour and loses them in the dark look.
namespace ControlColors {
inline constexpr PaletteColor selectedFill = PaletteColor::accent; // a checked segment
inline constexpr PaletteColor selectedText = PaletteColor::onAccent;
inline constexpr PaletteColor boxBorder = PaletteColor::secondaryText; // an unticked box or radio
inline constexpr PaletteColor boxFill = PaletteColor::field;
inline constexpr PaletteColor tickedFill = PaletteColor::accent;
inline constexpr PaletteColor tickMark = PaletteColor::onAccent;
} // namespace ControlColors

// A tool button whose property of this name is true draws no arrow for its menu: its
// icon already says that it opens one.
inline constexpr char noMenuArrowProperty[] = "parloNoMenuArrow";

// The application's style: the desktop's style (or `base`) with checked push buttons
// (the segments of a choice), check boxes and radio buttons drawn in the design
// system's colours, the design system's side padding in labelled push buttons, and
// room for the arrow of a text tool button that opens a menu. A disabled push button,
// check box, radio button or drop-down is drawn as its enabled look, faded. Controls
// whose value the mouse wheel changes take it only with the keyboard focus
// (WheelFocusGuard).
class ParloStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes ownership of `base`; nothing: the desktop's default style.
    explicit ParloStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

private:
    WheelFocusGuard wheelGuard_;
};

} // namespace parlo::ui
