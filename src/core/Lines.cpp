#include "core/Lines.h"

#include "core/Characters.h"

namespace parlo::core::Lines {

namespace {

void appendPiece(QStringList& out, QStringView piece, Qt::SplitBehavior behavior)
{
    if (!piece.isEmpty() || behavior == Qt::KeepEmptyParts)
        out.append(piece.toString());
}

} // namespace

QStringList splitAtLineFeeds(QStringView text, Qt::SplitBehavior behavior)
{
    // An LF is a grapheme of its own unless a CR precedes it (no rule joins anything
    // after an LF), so this needs no break iterator.
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && !(i > 0 && text[i - 1] == u'\r')) {
            appendPiece(result, text.sliced(start, i - start), behavior);
            start = i + 1;
        }
    }
    appendPiece(result, text.sliced(start), behavior);
    return result;
}

QStringList splitAtNewlines(QStringView text, CrLf crlf, Qt::SplitBehavior behavior)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!Characters::isNewline(text[i].unicode()))
            continue;
        appendPiece(result, text.sliced(start, i - start), behavior);
        if (crlf == CrLf::Together && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    appendPiece(result, text.sliced(start), behavior);
    return result;
}

} // namespace parlo::core::Lines
