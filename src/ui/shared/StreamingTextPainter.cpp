/*
 * Free functions that lay out a text through `TextLines`, cut its head so it fits a line limit,
 * size it and draw it with an unreached tail blurred. `paint` and `size` each run `truncateHead`
 * again, and `sharpCharacters` maps a front measured in the original text onto the truncated
 * string that is actually drawn. Drawing splits the layout's glyph runs at that front: the head
 * goes straight to the painter, and the tail is rendered into an offscreen image, blurred and laid
 * on top.
 */
#include "ui/shared/StreamingTextPainter.h"

#include "core/Graphemes.h"
#include "ui/design/Blur.h"
#include "ui/design/TextLines.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace parlo::ui::StreamingTextPainter {

namespace {

const QString ellipsis = QStringLiteral("…");

} // namespace

qreal idealWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    // Width of the widest line after layout preparation, with lines split on the Unicode line
    // separator and rounded up to a whole pixel.
    for (const QString& line : TextLines::layoutString(text).split(QChar::LineSeparator))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::ceil(widest);
}

int lineCount(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(TextLines::layoutString(text), font);
    TextLines::layOut(layout, width);
    return layout.lineCount();
}

HeadTruncation truncateHead(const QString& text, const QFont& font, qreal width, int lineLimit)
{
    // Text already within the limit is returned whole with nothing dropped.
    if (lineCount(text, font, width) <= lineLimit)
        return {text, 0, false};
    const QList<qsizetype> boundaries = core::Graphemes::boundaries(text);
    // The boundary list holds one more entry than there are graphemes, so `total` is the grapheme
    // count.
    const qsizetype total = boundaries.size() - 1;
    // Keeping `kept` graphemes means the ellipsis followed by the last `kept` graphemes of the
    // text.
    auto keeping = [&](qsizetype kept) { return ellipsis + text.mid(boundaries[total - kept]); };
    auto fits = [&](qsizetype kept) { return lineCount(keeping(kept), font, width) <= lineLimit; };
    // Only the last few lines' worth of text survives: search upwards from a small tail
    // rather than laying out the whole text again and again.
    qsizetype fitting = 0;
    // Doubling from 32 brackets the answer: for 1000 graphemes where 64 fit and 128 do not, the
    // search narrows between 64 and 128.
    qsizetype tooMany = 32;
    while (tooMany < total && fits(tooMany)) {
        fitting = tooMany;
        tooMany *= 2;
    }
    // Doubling can overshoot, so the upper end is clamped to the whole text and tested once more.
    tooMany = std::min(tooMany, total);
    if (fits(tooMany))
        fitting = tooMany;
    // Bisection keeps the rule that `fitting` fits (or is 0) and `tooMany` does not, until they
    // are adjacent.
    while (tooMany - fitting > 1) {
        const qsizetype middle = (fitting + tooMany) / 2;
        (fits(middle) ? fitting : tooMany) = middle;
    }
    return {keeping(fitting), total - fitting, true};
}

QSizeF size(const QString& text, const QFont& font, qreal width, int lineLimit)
{
    const HeadTruncation truncation = truncateHead(text, font, width, lineLimit);
    QTextLayout layout(TextLines::layoutString(truncation.displayed), font);
    const qreal height = TextLines::layOut(layout, width);
    // The width comes from the untruncated text's one-line width, capped by the available width;
    // the height comes from the truncated layout.
    return {std::min(width, idealWidth(text, font)), std::ceil(height)};
}

qreal blurRadius(qreal depth)
{
    // For example, a depth of 0.5 gives 1.8 × 0.5 = 0.9 px, and depths outside 0…1 are clamped
    // first.
    return maximumRadius * std::clamp<qreal>(depth, 0, 1);
}

qsizetype sharpCharacters(const HeadTruncation& truncation, qreal reached)
{
    const qsizetype shown = core::Graphemes::count(truncation.displayed);
    qsizetype sharp = qsizetype(std::lround(reached));
    if (truncation.truncated)
        sharp = sharp - truncation.droppedCharacters + 1;
    return std::clamp<qsizetype>(sharp, 0, shown);
}

void paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font, qreal width,
           int lineLimit, const QColor& color, qreal reached, qreal depth)
{
    const HeadTruncation truncation = truncateHead(text, font, width, lineLimit);
    const QString laid = TextLines::layoutString(truncation.displayed);
    QTextLayout layout(laid, font);
    TextLines::layOut(layout, width);
    painter.save();
    painter.setPen(color);
    const qreal radius = blurRadius(depth);
    // A blur under 0.05 px would not show, so the whole layout is drawn plainly.
    if (radius <= 0.05) {
        layout.draw(&painter, topLeft);
        painter.restore();
        return;
    }
    // Converts the sharp grapheme count into a code-unit offset, which is what glyph run ranges
    // take.
    const int sharpEnd = int(core::Graphemes::offsetOf(laid, sharpCharacters(truncation, reached)));
    for (const QGlyphRun& run : layout.glyphRuns(0, sharpEnd))
        painter.drawGlyphRun(topLeft, run);
    const QList<QGlyphRun> tail = layout.glyphRuns(sharpEnd, int(laid.size()) - sharpEnd);
    if (!tail.isEmpty()) {
        // The tail is drawn apart, blurred, then laid over the sharp part.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The blur spreads beyond the glyphs, so the image gets a margin: a radius of 1.8 gives
        // ceil(5.4) + 1 = 7 px on each side.
        const qreal margin = std::ceil(3 * radius) + 1;
        const QRectF bounds = layout.boundingRect().adjusted(-margin, -margin, margin, margin);
        // Sized in device pixels, with the ratio set so that drawing into it still uses layout
        // coordinates.
        QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter tailPainter(&image);
            tailPainter.setRenderHints(painter.renderHints());
            tailPainter.setPen(color);
            for (const QGlyphRun& run : tail)
                tailPainter.drawGlyphRun(-bounds.topLeft(), run);
        }
        // The radius is the blur's reach; half of it as the deviation keeps the tail legible.
        gaussianBlur(image, radius * dpr / 2);
        // Placed back at the same spot as the layout, so the blurred tail lines up with the sharp
        // head drawn above.
        painter.drawImage(topLeft + bounds.topLeft(), image);
    }
    painter.restore();
}

} // namespace parlo::ui::StreamingTextPainter
