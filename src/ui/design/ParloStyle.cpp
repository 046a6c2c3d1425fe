/*
 * Wraps the desktop style in a QProxyStyle. Checked push buttons become accent-filled segments,
 * check boxes and radio buttons are drawn from the named colours, and disabled buttons, boxes and
 * drop-downs are drawn through their enabled look at lower opacity. A text tool button that opens
 * a menu gets its label area shrunk to leave room for a down arrow drawn on its own, and
 * sizeFromContents widens the button to match. Every other element goes to the base style. Polish
 * and unpolish attach the wheel guard to the widgets it covers and detach it again.
 */
#include "ui/design/ParloStyle.h"

#include "ui/design/DesignMetrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

namespace parlo::ui {

namespace {

constexpr qreal disabledOpacity = 0.4;
constexpr qreal segmentRadius = 4;
constexpr qreal boxRadius = 3;
constexpr int menuArrowWidth = 8;
constexpr int menuArrowGap = 6; // between the label and the arrow
constexpr int menuArrowInset = 4; // between the arrow and the button's edge

QColor colorOf(PaletteColor color, const QStyleOption& option)
{
    // The look comes from the option's palette, so each control is drawn in the scheme its own
    // palette names.
    return paletteColor(color, schemeOf(option.palette));
}

bool isEnabled(const QStyleOption& option)
{
    return option.state & QStyle::State_Enabled;
}

// A push button drawn as the selected segment of a choice: checked, not flat.
bool isSelectedSegment(const QStyleOption& option)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    return button && (button->state & QStyle::State_On) && !(button->features & QStyleOptionButton::Flat);
}

// A text tool button whose whole face opens a menu: the arrow needs room of its own.
bool isTextMenuButton(const QStyleOption& option)
{
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(&option);
    return button && (button->features & QStyleOptionToolButton::HasMenu)
        && !(button->features & QStyleOptionToolButton::MenuButtonPopup)
        && button->toolButtonStyle == Qt::ToolButtonTextOnly;
}

// 6 + 8 + 4 = 18 pixels reserved at the trailing side of a text menu button.
constexpr int menuArrowSpace = menuArrowGap + menuArrowWidth + menuArrowInset;

// A desktop style marks a disabled button, box or drop-down only by a greyer label, which
// reads as enabled: these are drawn as their enabled look, faded.
template<typename Option>
bool drawsFaded(const QStyleOption& option)
{
    // On the redraw, enabledLook has set State_Enabled, so this is false there and the recursion
    // stops after one level.
    return !isEnabled(option) && qstyleoption_cast<const Option*>(&option);
}

bool isButtonElement(QStyle::ControlElement element)
{
    return element == QStyle::CE_PushButton || element == QStyle::CE_CheckBox || element == QStyle::CE_RadioButton;
}

// `option` as it would be if the control were enabled.
template<typename Option>
Option enabledLook(const QStyleOption& option)
{
    // Callers check drawsFaded first, which already proved that this cast succeeds.
    Option look = *qstyleoption_cast<const Option*>(&option);
    look.state |= QStyle::State_Enabled;
    // The Active group rather than Disabled keeps the label in its normal colour instead of the
    // desktop's greyer one.
    look.palette.setCurrentColorGroup(QPalette::Active);
    return look;
}

// Runs `draw` with the painter faded to the disabled opacity.
template<typename Draw>
void faded(QPainter& painter, Draw draw)
{
    painter.save();
    // Multiplying keeps any opacity already set, so the fade compounds with it instead of
    // replacing it.
    painter.setOpacity(painter.opacity() * disabledOpacity);
    draw();
    painter.restore();
}

void drawSegmentFill(const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled(option))
        painter.setOpacity(disabledOpacity);
    QPainterPath shape;
    // The half-pixel inset keeps the antialiased edge inside the option rect.
    shape.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), segmentRadius, segmentRadius);
    QColor fill = colorOf(ControlColors::selectedFill, option);
    // While pressed, darker(110) lowers the fill's brightness by a factor of 1.1.
    if (option.state & QStyle::State_Sunken)
        fill = fill.darker(110);
    painter.fillPath(shape, fill);
    painter.restore();
}

// A square box (or a circle for a radio button): outlined while off, filled with the
// accent and marked while on or partly on.
void drawIndicator(const QStyleOption& option, QPainter& painter, bool round)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled(option))
        painter.setOpacity(disabledOpacity);
    // The box is the largest square that fits, centred. A 16 × 20 rect gives a 16 × 16 box that
    // sits 2 pixels down.
    const qreal side = std::min(option.rect.width(), option.rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option.rect).center());
    const QRectF outline = box.adjusted(0.5, 0.5, -0.5, -0.5);
    // Partly on (NoChange) is filled just like on; only the mark differs.
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    QPainterPath shape;
    if (round)
        shape.addEllipse(outline);
    else
        shape.addRoundedRect(outline, boxRadius, boxRadius);

    if (!on) {
        painter.fillPath(shape, colorOf(ControlColors::boxFill, option));
        painter.strokePath(shape, QPen(colorOf(ControlColors::boxBorder, option), 1));
        painter.restore();
        return;
    }
    QColor fill = colorOf(ControlColors::tickedFill, option);
    if (option.state & QStyle::State_Sunken)
        fill = fill.darker(110);
    painter.fillPath(shape, fill);
    const QColor mark = colorOf(ControlColors::tickMark, option);
    // Maps fractions of the box to points, so the mark scales with the box; at(0.5, 0.5) is its
    // centre.
    const auto at = [&box](qreal x, qreal y) { return QPointF(box.x() + x * box.width(), box.y() + y * box.height()); };
    if (round) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        // The dot's radius is a fifth of the box side, for example 3.2 pixels in a 16-pixel box.
        painter.drawEllipse(box.center(), box.width() * 0.2, box.height() * 0.2);
    } else if (option.state & QStyle::State_NoChange) {
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at(0.27, 0.5), at(0.73, 0.5));
    } else {
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Three points make the tick: down to the lower middle, then up to the right.
        painter.drawPolyline(QPolygonF{at(0.25, 0.52), at(0.43, 0.7), at(0.76, 0.31)});
    }
    painter.restore();
}

} // namespace

ParloStyle::ParloStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void ParloStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        drawIndicator(*option, *painter, false);
        return;
    case PE_IndicatorRadioButton:
        drawIndicator(*option, *painter, true);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ParloStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element == CE_ComboBoxLabel && drawsFaded<QStyleOptionComboBox>(*option)) {
        const auto look = enabledLook<QStyleOptionComboBox>(*option);
        // The recursive call sees an enabled option, so it takes the normal path, including the
        // segment and label cases below.
        return faded(*painter, [&] { drawControl(element, &look, painter, widget); });
    }
    if (isButtonElement(element) && drawsFaded<QStyleOptionButton>(*option)) {
        const auto look = enabledLook<QStyleOptionButton>(*option);
        return faded(*painter, [&] { drawControl(element, &look, painter, widget); });
    }
    // Only the bevel is replaced here; the label is handled in the next case.
    if (element == CE_PushButtonBevel && isSelectedSegment(*option)) {
        drawSegmentFill(*option, *painter);
        return;
    }
    if (element == CE_PushButtonLabel && isSelectedSegment(*option)) {
        QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton*>(option);
        const QColor text = colorOf(ControlColors::selectedText, *option);
        // Every colour group gets the same text colour, so the label stays readable whichever
        // group the base style uses.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            label.palette.setColor(group, QPalette::ButtonText, text);
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ParloStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (control == CC_ComboBox && drawsFaded<QStyleOptionComboBox>(*option)) {
        const auto look = enabledLook<QStyleOptionComboBox>(*option);
        return faded(*painter, [&] { drawComplexControl(control, &look, painter, widget); });
    }
    // This is checked before the text menu case, so the property wins even on a text menu button.
    // Clearing HasMenu makes the base style draw no menu arrow.
    if (control == CC_ToolButton && widget && widget->property(noMenuArrowProperty).toBool()) {
        QStyleOptionToolButton button = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
        button.features &= ~QStyleOptionToolButton::HasMenu;
        QProxyStyle::drawComplexControl(control, &button, painter, widget);
        return;
    }
    if (control != CC_ToolButton || !isTextMenuButton(*option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The face without its label or corner arrow, then the label beside an arrow of its own.
    const auto& button = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
    QStyleOptionToolButton face = button;
    face.features &= ~QStyleOptionToolButton::HasMenu;
    face.text.clear();
    // With HasMenu cleared and the text empty, the base style draws only the face.
    QProxyStyle::drawComplexControl(control, &face, painter, widget);

    const bool leftToRight = button.direction != Qt::RightToLeft;
    QStyleOptionToolButton label = button;
    // The label loses menuArrowSpace on its trailing side: the right in left-to-right layouts, the
    // left in right-to-left ones.
    label.rect = button.rect.adjusted(leftToRight ? 0 : menuArrowSpace, 0, leftToRight ? -menuArrowSpace : 0, 0);
    // proxy() rather than the base style, so any style that wraps this one still draws the label
    // and the arrow.
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    QStyleOption arrow = button;
    // For a rect from x 0 to 99, right() is 99 and x is 99 − 4 − 8 + 1 = 88. The arrow then covers
    // 88 to 95 and leaves 4 pixels before the edge.
    const int x = leftToRight ? button.rect.right() - menuArrowInset - menuArrowWidth + 1
                              : button.rect.left() + menuArrowInset;
    arrow.rect = QRect(x, button.rect.center().y() - menuArrowWidth / 2 + 1, menuArrowWidth, menuArrowWidth);
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
}

QSize ParloStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Adds back the 18 pixels that the label rect gave up, so the text is not squeezed.
    if (type == CT_ToolButton && option && isTextMenuButton(*option))
        result.rwidth() += menuArrowSpace;
    // A labelled push button keeps the design system's side padding around its label.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (type == CT_PushButton && button && !button->text.isEmpty())
        result.setWidth(std::max(result.width(), size.width() + 2 * ToolbarButtonMetrics::horizontalPadding));
    return result;
}

void ParloStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The guard is attached after the base polish and detached before the base unpolish, so it
    // covers the widget only while this style is applied to it.
    if (widget && WheelFocusGuard::guards(*widget))
        wheelGuard_.attach(*widget);
}

void ParloStyle::unpolish(QWidget* widget)
{
    if (widget && WheelFocusGuard::guards(*widget))
        wheelGuard_.detach(*widget);
    QProxyStyle::unpolish(widget);
}

} // namespace parlo::ui
