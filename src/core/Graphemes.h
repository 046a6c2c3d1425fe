#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// User-perceived characters: extended grapheme clusters as ICU's character break
// iterator finds them (CR LF, an emoji sequence, a flag, a letter with its combining
// marks each count once). Every index here is a grapheme index; every offset is a
// UTF-16 offset (a QString index). All functions are thread-safe.
namespace parlo::core::Graphemes {

qsizetype count(QStringView text);

// The UTF-16 offset at which every grapheme starts, followed by text.size():
// count(text) + 1 entries; {0} for the empty text.
QList<qsizetype> boundaries(QStringView text);

// The graphemes of `text` in order, one string each.
QStringList split(QStringView text);

// The first / last `n` graphemes (the whole text when it has fewer; nothing for n <= 0).
QString prefix(QStringView text, qsizetype n);
QString suffix(QStringView text, qsizetype n);
// `n` graphemes from grapheme index `start` (to the end when n < 0); clamped to the text.
QString mid(QStringView text, qsizetype start, qsizetype n = -1);

// UTF-16 offset of grapheme `index`; text.size() for index >= count, 0 for index <= 0.
qsizetype offsetOf(QStringView text, qsizetype index);
// Index of the grapheme that holds UTF-16 offset `offset` (an offset inside a cluster
// maps to that cluster); count(text) for offset >= text.size(), 0 for offset <= 0.
qsizetype indexAt(QStringView text, qsizetype offset);
// Whether a grapheme starts or ends at `offset` (0 and text.size() always do).
bool isBoundary(QStringView text, qsizetype offset);

} // namespace parlo::core::Graphemes
