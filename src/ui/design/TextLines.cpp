/*
 * Prepares plain text for QTextLayout and finds how much of it fits a line limit. layOut wraps a
 * layout and stacks its lines. truncateTail lays the text out once to find where the last allowed
 * line ends, turns that into a grapheme count, then tests beginnings with an ellipsis by laying
 * each out again, narrowing them by binary search.
 */
#include "ui/design/TextLines.h"

#include "core/Graphemes.h"

#include <QTextLayout>

namespace parlo::ui::TextLines {

QString layoutString(QString text)
{
    // CR LF must go first: replacing LF or CR alone first would turn each pair into two
    // separators.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

qreal layOut(QTextLayout& layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    // Each line takes the full width and sits right under the previous one; createLine gives an
    // invalid line once all text is placed.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

namespace {

const QString ellipsis = QStringLiteral("…");

int lineCount(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(layoutString(text), font);
    layOut(layout, width);
    return layout.lineCount();
}

QString withEllipsis(const QString& text, const QList<qsizetype>& boundaries, qsizetype kept)
{
    QString head = text.left(boundaries[kept]);
    while (!head.isEmpty() && (head.back().isSpace() || head.back() == QChar::LineSeparator))
        head.chop(1);
    return head + ellipsis;
}

} // namespace

TailTruncation truncateTail(const QString& text, const QFont& font, qreal width, int lineLimit)
{
    if (lineLimit <= 0)
        return {QString(), !text.isEmpty()};
    const QString laid = layoutString(text);
    QTextLayout layout(laid, font);
    layOut(layout, width);
    if (layout.lineCount() <= lineLimit)
        return {text, false};

    // Only the first lines matter: search among the characters up to the end of the
    // last line that is kept.
    const QTextLine last = layout.lineAt(lineLimit - 1);
    const qsizetype graphemesShown = core::Graphemes::indexAt(laid, last.textStart() + last.textLength());
    const QList<qsizetype> boundaries = core::Graphemes::boundaries(text);
    auto fits = [&](qsizetype kept) {
        return lineCount(withEllipsis(text, boundaries, kept), font, width) <= lineLimit;
    };
    if (fits(graphemesShown))
        return {withEllipsis(text, boundaries, graphemesShown), true};
    qsizetype fitting = 0;
    qsizetype tooMany = graphemesShown;
    // fitting always fits or is 0, and tooMany never fits. Example: from 0 and 10 it tries 5
    // (fits), 7 (not), 6 (fits) and keeps 6 graphemes.
    while (tooMany - fitting > 1) {
        const qsizetype middle = (fitting + tooMany) / 2;
        (fits(middle) ? fitting : tooMany) = middle;
    }
    return {withEllipsis(text, boundaries, fitting), true};
}

} // namespace parlo::ui::TextLines
