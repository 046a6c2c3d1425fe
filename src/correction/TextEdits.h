#pragma once

#include <QList>
#include <QString>

// Span replacements found over a whole text and applied together: overlapping spans
// are resolved in the caller's order, then replaced from the last to the first so
// earlier ranges stay valid.
namespace parlo::TextEdits {

struct Edit {
    qsizetype start = 0;  // UTF-16 offset in the original text
    qsizetype length = 0; // UTF-16 units
    QString original;
    QString replacement;

    qsizetype end() const { return start + length; }
};

// Walks `ordered` and keeps an edit only when it starts at or after the end of the
// last kept one, stopping after `limit` kept edits (no limit when negative).
QList<Edit> keepNonOverlapping(const QList<Edit>& ordered, qsizetype limit = -1);

// `text` with the kept, non-overlapping, ascending edits applied.
QString applied(const QString& text, const QList<Edit>& kept);

} // namespace parlo::TextEdits
