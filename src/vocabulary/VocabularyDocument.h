#pragma once

#include "vocabulary/Vocabulary.h"

#include "core/Expected.h"
#include "core/Regex.h"

#include <QHash>

#include <optional>

namespace parlo {

// The vocabulary text as lines, for editing in place: comments, blank lines, rejected
// lines and the user's layout survive every edit. Line ends: CR LF counts as one; CR,
// LF, VT, FF, NEL, LS and PS each count alone. A last line without a line end is a
// line; a text ending with a line end has no empty line after it.
struct VocabularyDocument {
    struct Row {
        qsizetype id = 0;              // the line's position in the source, from 0, every line counted
        Vocabulary::Entry entry;       // parsed from the line alone
        core::TextRange contentRange;  // UTF-16, without the line end
        core::TextRange fullRange;     // UTF-16, with the line end

        bool operator==(const Row&) const = default;
    };

    QString source;
    QList<Row> rows; // one per line that holds an entry, in line order
    qsizetype lineCount = 0;

    VocabularyDocument() = default;
    // Never fails. Every line is parsed alone, so the entry limit removes no row.
    explicit VocabularyDocument(const QString& source);

    // The source with each row named in `edits` replaced by its new line text (the line
    // end stays) or deleted with its line end (no value). Other lines, and keys
    // without a row, are left alone.
    QString applyingRowEdits(const QHash<qsizetype, std::optional<QString>>& edits) const;
};

// One vocabulary line from what the user typed: readings separated by "|" and the
// term. The line, or the message to show.
core::Expected<QString> makeVocabularyLine(const QString& readings, const QString& term);

} // namespace parlo
