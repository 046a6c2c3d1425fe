#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The program's own drawn symbols, as filled paths in a unit square.
namespace parlo::ui {

enum class Symbol {
    warningTriangle, // filled triangle with an exclamation mark cut out
    waveform, // five bars
    ellipsis, // three dots
    checkmark,
    document, // a page with lines of text
    microphone,
    chevronRight, // an open ">" (a foldout that opens)
    chevronUp, // an open "^" (folds a box)
    arrowRight,
    textBadgePlus, // lines of text with a plus beside them (add to the vocabulary)
    checkmarkCircle, // a filled disc with a check mark cut out
    checkmarkCircleOutline, // a ring around a check mark
    exclamationCircle, // a ring around an exclamation mark
    keyboard, // a keyboard with rows of keys
    stop, // a filled rounded square
    plus,
    pencil,
    trash, // a bin with a lid
    trayArrowDown, // an arrow down into an open tray (bring in from a file)
    bookClosed, // a closed book with lines on its cover
    gear, // a toothed wheel (settings)
    xmark, // a diagonal cross (close)
    window, // a window frame with a title bar
    translate, // two overlapping speech cards, one with an "A", one with lines of text
};

// The symbol's parts in the unit square, in the order a colour sweep passes them (the
// bars of the waveform, the dots of the ellipsis; one part for the others).
QList<QPainterPath> symbolLayers(Symbol symbol);

// Draws the symbol into `box`. With `sweep` in [0, 1) the parts light up in turn,
// forward then back (the sweep's position in its cycle); a negative sweep draws every
// part in full colour.
void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color, qreal sweep = -1);

// The opacity of part `index` of `count` at sweep position `sweep` (see paintSymbol).
qreal sweepOpacity(int index, int count, qreal sweep);

} // namespace parlo::ui
