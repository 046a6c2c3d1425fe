/*
 * Keeps the bulk editor's working copy of the dictionary in step with the text it was loaded from,
 * and writes the editor's LF-only text back in that text's line endings. loadBulkDraft loads the
 * copy on expansion, cancelBulkEdit drops it, and saveBulkDraft returns it only while the
 * dictionary is still the loaded text.
 */
#include "ui/vocabulary/VocabularyBulkEdit.h"

#include "vocabulary/ImportPreview.h"

using namespace Qt::StringLiterals;

namespace parlo::ui {

QString inLineEndingsOf(const QString& source, const QString& shown)
{
    QString lines = source;
    // Normalises CR LF and then lone CR to LF, which is the form the editor gives. If the shown
    // text equals that form, nothing was changed, and the source is returned byte for byte.
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (shown == lines)
        return source;
    const qsizetype crlf = source.count(u"\r\n"_s);
    const qsizetype cr = source.count(u'\r') - crlf;
    const qsizetype lf = source.count(u'\n') - crlf;
    // Counts CR LF pairs and then lone CR and lone LF. Three CR LF and one LF pick CR LF. A tie
    // between CR LF and LF, or a text with no line breaks, picks LF.
    const QString ending = crlf > lf && crlf >= cr ? u"\r\n"_s : cr > lf && cr > crlf ? u"\r"_s : u"\n"_s;
    if (ending == u"\n"_s)
        return shown;
    QString written = shown;
    return written.replace(u'\n', ending);
}

void VocabularyBulkEdit::loadBulkDraft(bool expanded, const QString& dictionary)
{
    // Loads only when the section expands. A copy already loaded survives a collapse and a
    // reopening, keeping unsaved edits.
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
    // Exact text comparison: any change made since loading refuses the save, even one the copy
    // already contains.
    if (dictionary != bulkSource) {
        bulkProblem = QStringLiteral("辞書が更新されました。変更内容を控え、閉じてからもう一度開いてください。");
        return std::nullopt;
    }
    if (const auto valid = VocabularyExchange::validateDictionaryText(bulkDraft); !valid) {
        bulkProblem = valid.error().message;
        return std::nullopt;
    }
    hasBulkDraft = false;
    showBulkEditor = false;
    return bulkDraft;
}

} // namespace parlo::ui
