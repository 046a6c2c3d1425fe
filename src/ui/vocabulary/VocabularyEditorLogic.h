#pragma once

#include "vocabulary/DictionaryOrigin.h"
#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyDocument.h"

#include "core/Expected.h"

#include <QList>
#include <QUuid>

#include <algorithm>

#include <optional>

// What the vocabulary editor shows and writes, as pure functions of the dictionary
// text and the pack ledger. One-row edits rewrite only the characters of that line, so
// comments, blank lines, line ends and the order of the other lines survive byte for
// byte; every write is refused when the text is no longer the one the list showed.
namespace parlo::ui {

// One row picked from the word list, with the text the list was drawn from.
struct VocabularyEditDraft {
    QUuid id;
    VocabularyDocument document;
    VocabularyDocument::Row row;

    static VocabularyEditDraft picking(const VocabularyDocument& document, const VocabularyDocument::Row& row)
    {
        return {QUuid::createUuid(), document, row};
    }
};

// The text with the row `rowId` of `document` replaced by `line` (its line end stays)
// or, without a line, deleted together with its line end. Nothing when `current` is
// not exactly the text the document was built from, or the row is not in it.
std::optional<QString> editedDictionaryText(qsizetype rowId, const std::optional<QString>& line,
                                            const QString& current, const VocabularyDocument& document);

// --- The word list -------------------------------------------------------------------

struct WordListRow {
    qsizetype id = 0; // the row's line index
    Vocabulary::Entry entry;
    QString readings;        // the readings cell: readings joined with " / ", or the hint text
    bool isProperNounHint = false; // no readings: the cell shows the hint in the secondary colour
    QString readingsToolTip; // readings joined with " / "; empty without readings
    std::optional<QString> originLabel;
    bool off = false; // every pack that supplies the row is switched off: drawn at half opacity
    QString editAccessibleName;
    QString deleteAccessibleName;
};

// Everything the editor derives from the text and ledger on each drawing.
struct VocabularyEditorContent {
    VocabularyDocument document;
    QList<WordListRow> rows; // in text order; empty: the list shows its empty state
    QString countText;
    std::optional<QString> issueLine; // the parser's first issue, pointing to the bulk editor
};

VocabularyEditorContent vocabularyEditorContent(const QString& dictionary, const DictionaryPackLedger& packs);

// The line under a row's term saying where it comes from; nothing for the user's own.
std::optional<QString> originLabel(const DictionaryOrigin& origin, bool off);

// "<entries> / 800件", followed by " · うちオフのパック<n>件" when rows are switched off.
QString vocabularyCountText(qsizetype entries, qsizetype offRows);

// The word list's scroll area: at most 300 high, at least 58 per row up to that.
constexpr int wordListMaximumHeight = 300;
constexpr int wordListMinimumHeight(qsizetype rows)
{
    return int(std::min<qsizetype>(rows * 58, wordListMaximumHeight));
}

// --- Deleting a row ------------------------------------------------------------------

QString deletionQuestion(const QString& term);

struct DeletionOutcome {
    std::optional<QString> text; // the new dictionary text; nothing when the list was stale
    QString notice;
};
DeletionOutcome confirmedDeletion(const VocabularyEditDraft& deletion, const QString& current);

// --- The entry edit sheet ------------------------------------------------------------

struct EntryEditFields {
    QString readings; // joined with "|"
    QString term;
};
EntryEditFields entryEditFields(const Vocabulary::Entry& entry);

// Whether "保存" can be pressed for this term (the busy check aside).
bool entryEditHasTerm(const QString& term);

// What a saved edit says, in the words of the deletion's notice: the term, or the old
// term and the new one when the spelling changed.
QString entryEditedNotice(const QString& oldTerm, const QString& newTerm);

// The dictionary text after saving the sheet's fields over the row, or the message
// to show under them.
core::Expected<QString> validatedEditText(qsizetype rowId, const QString& readings, const QString& term,
                                          const QString& current, const VocabularyDocument& document);

} // namespace parlo::ui
