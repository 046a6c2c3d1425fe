#pragma once

#include <QString>

class QFont;
class QTextLayout;

// Laying out plain text in lines with QTextLayout, shared by the views that draw text
// themselves.
namespace parlo::ui::TextLines {

// QTextLayout breaks lines only at U+2028: every line break of the text (CR LF, LF, CR)
// becomes one. CR LF is one character either way, so character counts stay the same.
QString layoutString(QString text);

// Lays out `layout` (made from a layout string) wrapped at `width`, at word boundaries
// or anywhere when a word is longer than the line; gives the height of all its lines.
qreal layOut(QTextLayout& layout, qreal width);

// What of a text fits in a number of lines when its end has to go: the text drawn (its
// beginning, then "…") and whether anything was cut.
struct TailTruncation {
    QString displayed;
    bool truncated = false;

    bool operator==(const TailTruncation&) const = default;
};

// The text wrapped at `width` and cut after `lineLimit` lines: the longest beginning
// (whole characters, trailing white space dropped) that fits with "…" in those lines.
TailTruncation truncateTail(const QString& text, const QFont& font, qreal width, int lineLimit);

} // namespace parlo::ui::TextLines
