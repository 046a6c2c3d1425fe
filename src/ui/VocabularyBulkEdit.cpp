/*
 * Holds a bulk-edit draft of the dictionary text. Loading records the dictionary as both the
 * source and the draft. Saving succeeds only if the dictionary still equals that source and the
 * draft validates; otherwise it leaves a problem text.
 */
#include "ui/VocabularyBulkEdit.h"

#include "vocabulary/ImportPreview.h"

namespace parlo::ui {

void VocabularyBulkEdit::loadBulkDraft(bool expanded, const QString& dictionary)
{
    // A draft that is already loaded is kept, so expanding again does not overwrite unsaved edits.
    if (!expanded || hasBulkDraft)
        return;
    bulkSource = dictionary;
    bulkDraft = dictionary;
    bulkProblem.clear();
    hasBulkDraft = true;
}

void VocabularyBulkEdit::cancelBulkEdit()
{
    showBulkEditor = false;
    hasBulkDraft = false;
}

std::optional<QString> VocabularyBulkEdit::saveBulkDraft(const QString& dictionary)
{
    if (dictionary != bulkSource) {
        bulkProblem = QStringLiteral("辞書が更新されました。変更内容を控え、閉じてからもう一度開いてください。");
        // The draft and the editor stay open, so the user can copy the edits before reopening.
        return std::nullopt;
    }
    if (const auto valid = VocabularyExchange::validateDictionaryText(bulkDraft); !valid) {
        bulkProblem = valid.error().message;
        return std::nullopt;
    }
    // Reached only after both checks pass. On failure, hasBulkDraft stays true and the draft is
    // kept.
    hasBulkDraft = false;
    showBulkEditor = false;
    return bulkDraft;
}

} // namespace parlo::ui
