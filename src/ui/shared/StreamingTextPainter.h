#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace parlo::ui {

// How much of a text fits in a number of lines when its beginning has to go: the text
// drawn ("…" and the end of the text), and how many characters of the original were
// left out in front.
struct HeadTruncation {
    QString displayed;
    qsizetype droppedCharacters = 0;
    bool truncated = false;
};

// Lays out and draws streaming text: wrapped at a width, at most `lineLimit` lines with
// the head cut off, and the characters from `reached` on drawn blurred by up to
// `maximumRadius` pixels times `depth`. Stateless.
namespace StreamingTextPainter {

inline constexpr qreal maximumRadius = 1.8;

// Width of the text on one line.
qreal idealWidth(const QString& text, const QFont& font);
// Lines the text takes wrapped at `width`.
int lineCount(const QString& text, const QFont& font, qreal width);
HeadTruncation truncateHead(const QString& text, const QFont& font, qreal width, int lineLimit);
// Size of the drawn text at `width` (after truncation).
QSizeF size(const QString& text, const QFont& font, qreal width, int lineLimit);

// The blur radius for a depth: `maximumRadius` × depth clamped to 0…1.
qreal blurRadius(qreal depth);
// How many leading characters of `truncation.displayed` are sharp when the original
// text is sharp up to `reached` (rounded half away from zero). The ellipsis stands for
// the dropped characters and is sharp when the last of them is.
qsizetype sharpCharacters(const HeadTruncation& truncation, qreal reached);

void paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font, qreal width,
           int lineLimit, const QColor& color, qreal reached, qreal depth);

} // namespace StreamingTextPainter

} // namespace parlo::ui
