#pragma once

#include "vocabulary/Vocabulary.h"

#include <QStringView>

#include <optional>

// Helpers shared by the vocabulary parsers and editors (not part of the public API).
namespace parlo::vocabulary_detail {

// One line of the vocabulary format, read on its own.
struct ParsedLine {
    Vocabulary::Entry entry;
    bool valid = false; // false: the line is rejected with the line issue

    bool isValid() const { return valid; }
};

// One line of a text: content [start, contentEnd), its line end up to `end`. CR LF
// is one line end; CR, LF, VT, FF, NEL, LS and PS each end a line alone. A last line
// without a line end is a line; a text ending with a line end has no empty line after
// it, and the empty text has no lines.
struct LineSpan {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};
QList<LineSpan> scanLines(QStringView text);

// Reads one line (already normalised, without newline characters). Nothing for a
// blank line or a comment.
std::optional<ParsedLine> parseVocabularyLine(QStringView line);

// Whether `text` has more than `limit` user-perceived characters.
bool exceedsCharacters(const QString& text, qsizetype limit);

// The readings cut at "|", each trimmed of whitespace, empty ones dropped.
QStringList splitReadings(QStringView readings);

// The canonical line: readings joined with "|", "=", the term; or the bare term.
QString canonicalLine(const QStringList& readings, const QString& term);

// `text` with `lines` appended, joined with LF, after an LF unless the text is empty
// or already ends with a line break. No line end after the last line.
QString appendedLines(const QString& text, const QStringList& lines);

} // namespace parlo::vocabulary_detail
