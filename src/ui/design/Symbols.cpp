/*
 * Builds each symbol as one or more filled painter paths in the unit square. Most are made by
 * stroking centre lines into outlines and then joining or cutting them with path boolean
 * operations. symbolLayers picks the paths for a symbol. paintSymbol maps them into the target box
 * and fills each part with an opacity from sweepOpacity, so symbols with several parts can light
 * up one part after another.
 */
#include "ui/design/Symbols.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>

namespace parlo::ui {

namespace {

QPainterPath stroked(const QPainterPath& outline, qreal width)
{
    // Turns a centre line into a filled outline `width` wide, with round ends and corners;
    // simplified merges the overlapping pieces into one outline.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(outline).simplified();
}

QPainterPath roundedBar(qreal centreX, qreal height, qreal width)
{
    QPainterPath bar;
    // Centred on y = 0.5 with a corner radius of half the width, so the ends are fully round. A
    // height of 0.92 spans 0.04 to 0.96.
    bar.addRoundedRect(QRectF(centreX - width / 2, 0.5 - height / 2, width, height), width / 2, width / 2);
    return bar;
}

QPainterPath dot(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // Expects at least one point: the first is the start, and each further point adds a straight
    // segment.
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

QPainterPath warningTriangle()
{
    QPainterPath triangle = polyline({{0.5, 0.1}, {0.93, 0.86}, {0.07, 0.86}});
    triangle.closeSubpath();
    // Uniting the closed triangle with its 0.12 stroke rounds the corners and widens the shape by
    // 0.06 on each side. The bar and dot of the mark are then cut out.
    QPainterPath shape = triangle.united(stroked(triangle, 0.12));
    QPainterPath mark;
    mark.addRoundedRect(QRectF(0.455, 0.34, 0.09, 0.3), 0.045, 0.045);
    mark.addPath(dot({0.5, 0.74}, 0.055));
    return shape.subtracted(mark);
}

QPainterPath document()
{
    // The page outline has its top right corner cut off diagonally. The second line draws the
    // fold, and three lines of text follow.
    QPainterPath page = polyline({{0.58, 0.08}, {0.22, 0.08}, {0.22, 0.92}, {0.78, 0.92}, {0.78, 0.28}, {0.58, 0.08}});
    page.addPath(polyline({{0.58, 0.08}, {0.58, 0.28}, {0.78, 0.28}}));
    for (qreal y : {0.48, 0.62, 0.76})
        page.addPath(polyline({{0.34, y}, {0.66, y}}));
    return stroked(page, 0.07);
}

QPainterPath microphone()
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0.37, 0.06, 0.26, 0.52), 0.13, 0.13);
    QPainterPath stand;
    stand.moveTo(0.24, 0.42);
    // Starting at the left point of a circle centred at (0.5, 0.42), a 180° sweep in Qt's
    // counter-clockwise sense runs through the bottom. This gives the U-shaped cradle that meets
    // the stem at y = 0.68.
    stand.arcTo(QRectF(0.24, 0.16, 0.52, 0.52), 180, 180);
    stand.addPath(polyline({{0.5, 0.68}, {0.5, 0.88}}));
    stand.addPath(polyline({{0.36, 0.9}, {0.64, 0.9}}));
    // The capsule and the stand are stroked separately and then united into one filled shape.
    return stroked(capsule, 0.07).united(stroked(stand, 0.07));
}

QPainterPath textBadgePlus()
{
    QPainterPath lines = polyline({{0.1, 0.26}, {0.7, 0.26}});
    lines.addPath(polyline({{0.1, 0.5}, {0.5, 0.5}}));
    lines.addPath(polyline({{0.1, 0.74}, {0.4, 0.74}}));
    QPainterPath plus = polyline({{0.72, 0.5}, {0.72, 0.9}});
    plus.addPath(polyline({{0.52, 0.7}, {0.92, 0.7}}));
    // Three text lines of shrinking length, with a plus centred at (0.72, 0.7) stroked a little
    // thicker than the lines.
    return stroked(lines, 0.08).united(stroked(plus, 0.09));
}

QPainterPath translateCards()
{
    QPainterPath back;
    back.addRoundedRect(QRectF(0.08, 0.08, 0.5, 0.5), 0.1, 0.1);
    QPainterPath letter = polyline({{0.2, 0.47}, {0.33, 0.18}, {0.46, 0.47}});
    letter.addPath(polyline({{0.25, 0.37}, {0.41, 0.37}}));
    QPainterPath front;
    front.addRoundedRect(QRectF(0.42, 0.42, 0.5, 0.5), 0.1, 0.1);
    // The front card is used as a solid fill with its three text lines cut out, not as an outline.
    QPainterPath lines = polyline({{0.53, 0.58}, {0.81, 0.58}});
    lines.addPath(polyline({{0.53, 0.7}, {0.81, 0.7}}));
    lines.addPath(polyline({{0.53, 0.82}, {0.7, 0.82}}));
    // The front card hides the back card's corner.
    return stroked(back, 0.07).united(stroked(letter, 0.07)).subtracted(front).united(front.subtracted(stroked(lines, 0.07)));
}

QPainterPath ring()
{
    QPainterPath circle;
    circle.addEllipse(QPointF(0.5, 0.5), 0.42, 0.42);
    // A radius of 0.42 and a 0.07 stroke reach 0.455 from the centre, inside the unit square.
    return stroked(circle, 0.07);
}

QPainterPath checkInCircle()
{
    // Only the centre line is returned. Callers stroke it 0.09 wide to cut it from the filled
    // disc, and 0.08 wide to draw it inside the ring.
    return polyline({{0.3, 0.52}, {0.45, 0.67}, {0.71, 0.34}});
}

QPainterPath checkmarkCircle()
{
    QPainterPath disc = dot({0.5, 0.5}, 0.46);
    return disc.subtracted(stroked(checkInCircle(), 0.09));
}

QPainterPath exclamationCircle()
{
    QPainterPath mark;
    mark.addRoundedRect(QRectF(0.46, 0.24, 0.08, 0.33), 0.04, 0.04);
    mark.addPath(dot({0.5, 0.71}, 0.05));
    return ring().united(mark);
}

QPainterPath keyboard()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0.06, 0.22, 0.88, 0.56), 0.1, 0.1);
    QPainterPath shape = stroked(body, 0.07);
    // Two rows of five square keys, 0.14 apart, plus a space bar. They lie inside the outline's
    // inner edge and touch neither it nor each other, so they are added without uniting.
    for (qreal y : {0.38, 0.5})
        for (qreal x : {0.22, 0.36, 0.5, 0.64, 0.78})
            shape.addRect(QRectF(x - 0.035, y - 0.035, 0.07, 0.07));
    shape.addRoundedRect(QRectF(0.3, 0.6, 0.4, 0.07), 0.035, 0.035);
    return shape;
}

QPainterPath pencil()
{
    QPainterPath body = polyline({{0.2, 0.8}, {0.26, 0.6}, {0.68, 0.18}, {0.82, 0.32}, {0.4, 0.74}, {0.2, 0.8}});
    // A line across the body, parallel to the upper end edge, marks a band near that end.
    body.addPath(polyline({{0.6, 0.26}, {0.74, 0.4}}));
    return stroked(body, 0.07);
}

QPainterPath trash()
{
    // The sides narrow from 0.24–0.76 at the top to 0.3–0.7 at the bottom. The lid, its handle and
    // two ribs follow.
    QPainterPath bin = polyline({{0.24, 0.3}, {0.3, 0.9}, {0.7, 0.9}, {0.76, 0.3}});
    bin.addPath(polyline({{0.16, 0.24}, {0.84, 0.24}}));
    bin.addPath(polyline({{0.4, 0.24}, {0.4, 0.12}, {0.6, 0.12}, {0.6, 0.24}}));
    for (qreal x : {0.42, 0.58})
        bin.addPath(polyline({{x, 0.42}, {x, 0.76}}));
    return stroked(bin, 0.07);
}

QPainterPath trayArrowDown()
{
    // The tray is open at the top. The arrow head's two strokes meet at the shaft's lower end, y =
    // 0.66.
    QPainterPath shape = polyline({{0.14, 0.6}, {0.14, 0.88}, {0.86, 0.88}, {0.86, 0.6}});
    shape.addPath(polyline({{0.5, 0.1}, {0.5, 0.66}}));
    shape.addPath(polyline({{0.32, 0.48}, {0.5, 0.66}, {0.68, 0.48}}));
    return stroked(shape, 0.08);
}

QPainterPath bookClosed()
{
    QPainterPath cover;
    cover.addRoundedRect(QRectF(0.2, 0.08, 0.6, 0.84), 0.06, 0.06);
    // A line at x = 0.32 marks the spine, and two lines near the top stand for a title.
    cover.addPath(polyline({{0.32, 0.08}, {0.32, 0.92}}));
    for (qreal y : {0.34, 0.48})
        cover.addPath(polyline({{0.44, y}, {0.68, y}}));
    return stroked(cover, 0.07);
}

QPainterPath gear()
{
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(0.42, 0.06, 0.16, 0.2), 0.03, 0.03);
        QTransform turn;
        // Translating, rotating and translating back turns each tooth about the centre (0.5, 0.5),
        // 45° apart. Each tooth spans y 0.06 to 0.26 and the disc reaches 0.18, so every tooth
        // overlaps the disc and sticks out by 0.12.
        turn.translate(0.5, 0.5);
        turn.rotate(i * 45.0);
        turn.translate(-0.5, -0.5);
        teeth.addPath(turn.map(tooth));
    }
    QPainterPath wheel = dot({0.5, 0.5}, 0.32).united(teeth);
    // The hub hole, of radius 0.13, is cut last, through the united wheel.
    return wheel.subtracted(dot({0.5, 0.5}, 0.13));
}

QPainterPath windowFrame()
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.08, 0.16, 0.84, 0.68), 0.08, 0.08);
    QPainterPath shape = stroked(frame, 0.07);
    // The title bar is a filled band 0.16 high across the top of the frame.
    shape.addRect(QRectF(0.08, 0.16, 0.84, 0.16));
    return shape;
}

} // namespace

QList<QPainterPath> symbolLayers(Symbol symbol)
{
    switch (symbol) {
    case Symbol::warningTriangle:
        return {warningTriangle()};
    case Symbol::waveform:
        // Five bars, each its own part, so a sweep lights them left to right and back.
        return {roundedBar(0.1, 0.32, 0.1), roundedBar(0.3, 0.64, 0.1), roundedBar(0.5, 0.92, 0.1),
            roundedBar(0.7, 0.56, 0.1), roundedBar(0.9, 0.28, 0.1)};
    case Symbol::ellipsis:
        return {dot({0.2, 0.5}, 0.085), dot({0.5, 0.5}, 0.085), dot({0.8, 0.5}, 0.085)};
    case Symbol::checkmark:
        return {stroked(polyline({{0.16, 0.55}, {0.4, 0.8}, {0.86, 0.2}}), 0.11)};
    case Symbol::document:
        return {document()};
    case Symbol::microphone:
        return {microphone()};
    case Symbol::chevronRight:
        return {stroked(polyline({{0.36, 0.16}, {0.7, 0.5}, {0.36, 0.84}}), 0.12)};
    case Symbol::chevronUp:
        return {stroked(polyline({{0.16, 0.66}, {0.5, 0.32}, {0.84, 0.66}}), 0.12)};
    case Symbol::arrowRight: {
        QPainterPath arrow = polyline({{0.12, 0.5}, {0.86, 0.5}});
        arrow.addPath(polyline({{0.56, 0.2}, {0.86, 0.5}, {0.56, 0.8}}));
        return {stroked(arrow, 0.1)};
    }
    case Symbol::textBadgePlus:
        return {textBadgePlus()};
    case Symbol::checkmarkCircle:
        return {checkmarkCircle()};
    case Symbol::checkmarkCircleOutline:
        return {ring().united(stroked(checkInCircle(), 0.08))};
    case Symbol::exclamationCircle:
        return {exclamationCircle()};
    case Symbol::keyboard:
        return {keyboard()};
    case Symbol::gear:
        return {gear()};
    case Symbol::xmark: {
        QPainterPath cross = polyline({{0.22, 0.22}, {0.78, 0.78}});
        cross.addPath(polyline({{0.78, 0.22}, {0.22, 0.78}}));
        return {stroked(cross, 0.1)};
    }
    case Symbol::window:
        return {windowFrame()};
    case Symbol::stop: {
        QPainterPath square;
        square.addRoundedRect(QRectF(0.18, 0.18, 0.64, 0.64), 0.1, 0.1);
        // Filled directly, not stroked.
        return {square};
    }
    case Symbol::plus: {
        QPainterPath plus = polyline({{0.5, 0.16}, {0.5, 0.84}});
        plus.addPath(polyline({{0.16, 0.5}, {0.84, 0.5}}));
        return {stroked(plus, 0.1)};
    }
    case Symbol::pencil:
        return {pencil()};
    case Symbol::trash:
        return {trash()};
    case Symbol::trayArrowDown:
        return {trayArrowDown()};
    case Symbol::bookClosed:
        return {bookClosed()};
    case Symbol::translate:
        return {translateCards()};
    }
    // Reached only for a value outside the listed symbols. The empty list makes paintSymbol draw
    // nothing.
    return {};
}

qreal sweepOpacity(int index, int count, qreal sweep)
{
    // A negative sweep, or a symbol with only one part, draws at full opacity.
    if (sweep < 0 || count < 2)
        return 1;
    // Only the fractional part counts, so a sweep of 1.25 draws like 0.25.
    const qreal phase = sweep - std::floor(sweep);
    // A triangle wave: the lit position moves from part 0 at phase 0 to the last part at phase
    // 0.5, and back again.
    const qreal position = (1 - std::abs(2 * phase - 1)) * (count - 1);
    // Parts within one place of the position brighten linearly from the 0.3 floor. With 5 parts,
    // sweep 0.25 puts the position at 2, so part 2 gets 1.0 and the others 0.3. Sweep 0.3 gives
    // position 2.4, so part 2 gets 0.72 and part 3 gets 0.58.
    return 0.3 + 0.7 * std::max<qreal>(0, 1 - std::abs(index - position));
}

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color, qreal sweep)
{
    const QList<QPainterPath> layers = symbolLayers(symbol);
    QTransform toBox;
    toBox.translate(box.x(), box.y());
    // Points are scaled first and then moved, so unit point (0.5, 0.5) in a box at (10, 20) of
    // size 16 lands at (18, 28). A non-square box stretches the symbol.
    toBox.scale(box.width(), box.height());
    // Saving and restoring leaves the caller's pen and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < layers.size(); ++i) {
        QColor layerColor = color;
        // The sweep opacity multiplies the colour's own alpha, so a half-transparent colour stays
        // half as strong even at its brightest.
        layerColor.setAlphaF(color.alphaF() * sweepOpacity(i, int(layers.size()), sweep));
        painter.fillPath(toBox.map(layers[i]), layerColor);
    }
    painter.restore();
}

} // namespace parlo::ui
