/*
 * Grapheme counting, slicing and offset conversion, each call building a fresh GraphemeCursor and
 * walking boundaries forward with next(), except suffix, which steps backward with previousFrom.
 * Nothing is cached, so every call rescans from the start of the text.
 */
#include "core/Graphemes.h"

#include "core/GraphemeCursor.h"

namespace parlo::core::Graphemes {

qsizetype count(QStringView text)
{
    GraphemeCursor cursor(text);
    qsizetype n = 0;
    while (cursor.next() >= 0)
        ++n;
    return n;
}

QList<qsizetype> boundaries(QStringView text)
{
    QList<qsizetype> result;
    // Each grapheme holds at least one UTF-16 unit, so there are at most size() + 1 boundaries.
    result.reserve(text.size() + 1);
    result.append(0);
    GraphemeCursor cursor(text);
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next())
        result.append(end);
    return result;
}

QStringList split(QStringView text)
{
    QStringList result;
    result.reserve(text.size());
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        result.append(text.sliced(start, end - start).toString());
        start = end;
    }
    return result;
}

qsizetype offsetOf(QStringView text, qsizetype index)
{
    if (index <= 0)
        return 0;
    GraphemeCursor cursor(text);
    qsizetype end = 0;
    // Running out before `index` graphemes means index >= count, which is answered with
    // text.size().
    for (qsizetype i = 0; i < index; ++i) {
        end = cursor.next();
        if (end < 0)
            return text.size();
    }
    return end;
}

qsizetype indexAt(QStringView text, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    GraphemeCursor cursor(text);
    qsizetype index = 0;
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        // end is the exclusive end of grapheme `index`: for "ab" and offset 1, the first end 1 is
        // not above 1, so the loop moves on and the answer is index 1.
        if (offset < end)
            return index;
        ++index;
    }
    return index;
}

bool isBoundary(QStringView text, qsizetype offset)
{
    // The text's ends need no iterator; an offset outside the text is never a boundary.
    if (offset <= 0 || offset >= text.size())
        return offset == 0 || offset == text.size();
    return GraphemeCursor(text).isBoundary(offset);
}

QString prefix(QStringView text, qsizetype n)
{
    return text.first(offsetOf(text, n)).toString();
}

QString suffix(QStringView text, qsizetype n)
{
    if (n <= 0)
        return {};
    GraphemeCursor cursor(text);
    qsizetype start = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Reaching 0 means the text has no more than n graphemes.
        start = cursor.previousFrom(start);
        if (start <= 0)
            return text.toString();
    }
    return text.sliced(start).toString();
}

QString mid(QStringView text, qsizetype start, qsizetype n)
{
    GraphemeCursor cursor(text);
    qsizetype from = 0;
    for (qsizetype i = 0; i < start; ++i) {
        from = cursor.next();
        if (from < 0)
            return {};
    }
    if (n < 0)
        return text.sliced(from).toString();
    qsizetype to = from;
    // An n beyond the remaining graphemes stops at the end of the text.
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype end = cursor.next();
        if (end < 0)
            break;
        to = end;
    }
    return text.sliced(from, to - from).toString();
}

} // namespace parlo::core::Graphemes
