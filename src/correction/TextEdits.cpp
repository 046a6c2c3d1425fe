/*
 * Picks non-overlapping edits in the caller's order and applies them to a text. applied expects
 * what keepNonOverlapping returns, whose starts ascend.
 */
#include "correction/TextEdits.h"

namespace parlo::TextEdits {

QList<Edit> keepNonOverlapping(const QList<Edit>& ordered, qsizetype limit)
{
    QList<Edit> kept;
    qsizetype end = 0;
    for (const Edit& edit : ordered) {
        if (limit >= 0 && kept.size() >= limit)
            break;
        // After a kept edit at 2 of length 3 (end 5), an edit at 4 is skipped and one at 5 is
        // kept, so kept starts only grow.
        if (edit.start < end)
            continue;
        kept.append(edit);
        end = edit.end();
    }
    return kept;
}

QString applied(const QString& text, const QList<Edit>& kept)
{
    QString result = text;
    // Replacing from the end keeps the offsets of earlier edits valid while the text's length
    // changes.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        result.replace(it->start, it->length, it->replacement);
    return result;
}

} // namespace parlo::TextEdits
