#pragma once

#include "vocabulary/VocabularyExchange.h"

#include <QSet>

#include <optional>

// Nothing from outside enters the vocabulary without a preview: every item of a
// package is classified against the current text, and the merged text is computed.
// The spelling already in the vocabulary always wins.
namespace parlo {

namespace VocabularyExchange {

enum class Disposition { Add, Duplicate, Conflict, Invalid, OverLimit, NotSelected };

struct Row {
    qsizetype id = 0;          // the item's position in the package, from 0
    Item entry;                // cleaned when the item passed validation, else as read
    Disposition disposition = Disposition::Invalid;
    QString message;

    bool operator==(const Row&) const = default;
};

struct Preview {
    QString source;       // the vocabulary text the preview was computed from
    QString packageName;
    QList<Row> rows;      // one per package item, in item order
    QString mergedSource; // the text after importing every Add row
    QList<Item> additions; // the appended items: their new readings and clean term

    qsizetype countOfDisposition(Disposition disposition) const;

    bool operator==(const Preview&) const = default;
};

// The bulk editor's check of a whole vocabulary text: stricter than the parser (empty
// readings, and readings or terms that another term already owns across case, width
// and kana, are refused with the number of the offending entry).
Result<void> validateDictionaryText(const QString& text);

} // namespace VocabularyExchange

// `selection` holds the item positions to import; none given: every item.
VocabularyExchange::Preview buildImportPreview(const VocabularyExchange::Package& package, const QString& text,
                                               const std::optional<QSet<qsizetype>>& selection = std::nullopt);

} // namespace parlo
