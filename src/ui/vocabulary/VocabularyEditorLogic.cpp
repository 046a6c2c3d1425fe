/*
 * Builds the vocabulary editor's word list and the texts and results for editing or deleting a
 * single row. vocabularyEditorContent parses the dictionary into rows and labels each one with its
 * origin and off state from the pack ledger. Edits and deletions go through editedDictionaryText,
 * which rewrites the snapshot's measured ranges only while the current text still equals the
 * snapshot's source. confirmedDeletion and validatedEditText turn a refusal into a message telling
 * the user the dictionary was updated.
 */
#include "ui/vocabulary/VocabularyEditorLogic.h"

#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/OfficialVocabularyPacks.h"
#include "vocabulary/VocabularyInsertion.h"
#include "vocabulary/VocabularyTexts.h"

#include "core/Characters.h"

namespace parlo::ui {

namespace {

QString joinedReadings(const QStringList& readings)
{
    return readings.join(QStringLiteral(" / "));
}

QString packShortName(const QString& id)
{
    const OfficialVocabularyPacks::Pack* pack = OfficialVocabularyPacks::pack(id);
    // Pack ids unknown to the built-in table fall back to the generic name "パック".
    return pack ? pack->shortName : QStringLiteral("パック");
}

} // namespace

std::optional<QString> editedDictionaryText(qsizetype rowId, const std::optional<QString>& line,
                                            const QString& current, const VocabularyDocument& document)
{
    // Exact UTF-16 equality: the ranges below were measured in the snapshot, so any
    // difference at all (even a canonically equivalent spelling) refuses the edit.
    if (current != document.source)
        return std::nullopt;
    const auto row = std::find_if(document.rows.cbegin(), document.rows.cend(),
                                  [rowId](const VocabularyDocument::Row& candidate) { return candidate.id == rowId; });
    // A row id missing from the snapshot also refuses the edit.
    if (row == document.rows.cend())
        return std::nullopt;
    QString text = current;
    // An edit replaces only the row's content range, leaving the rest of the line untouched; a
    // deletion removes the full range of the line.
    if (line)
        text.replace(row->contentRange.start, row->contentRange.length(), *line);
    else
        text.remove(row->fullRange.start, row->fullRange.length());
    return text;
}

VocabularyEditorContent vocabularyEditorContent(const QString& dictionary, const DictionaryPackLedger& packs)
{
    VocabularyEditorContent content;
    content.document = VocabularyDocument(dictionary);
    const auto origins = DictionaryPacks::rowOrigins(content.document.rows, packs);
    const auto offRows = DictionaryPacks::disabledRowIDs(content.document.rows, packs);
    for (const VocabularyDocument::Row& row : content.document.rows) {
        WordListRow shown;
        shown.id = row.id;
        shown.entry = row.entry;
        // A row without readings is shown as a proper-noun hint, and its tooltip is then empty.
        shown.isProperNounHint = row.entry.aliases.isEmpty();
        shown.readingsToolTip = joinedReadings(row.entry.aliases);
        shown.readings = shown.isProperNounHint ? QStringLiteral("固有名詞のヒント") : shown.readingsToolTip;
        shown.off = offRows.contains(row.id);
        shown.originLabel = originLabel(origins.value(row.id), shown.off);
        shown.editAccessibleName = row.entry.term + QStringLiteral("を編集");
        shown.deleteAccessibleName = row.entry.term + QStringLiteral("を削除");
        content.rows.append(shown);
    }
    // The count comes from a separate parse of the same text. For example, 120 entries with 15
    // switched-off lines give "120 / 800件 · うちオフのパック15件".
    const Vocabulary vocabulary = parseVocabulary(dictionary);
    content.countText = vocabularyCountText(vocabulary.entries.size(), offRows.size());
    // Only the first issue is shown; the rest are left for the bulk editor.
    if (!vocabulary.issues.isEmpty())
        content.issueLine = vocabulary.issues.first() + QStringLiteral("「まとめて編集」で確認できます。");
    return content;
}

std::optional<QString> originLabel(const DictionaryOrigin& origin, bool off)
{
    // Every kind except Pack returns here; Pack falls through to build its list of names.
    switch (origin.kind) {
    case DictionaryOrigin::Kind::Personal:
        return std::nullopt;
    case DictionaryOrigin::Kind::Imported:
        return QStringLiteral("読み込み");
    case DictionaryOrigin::Kind::Edited:
        return QStringLiteral("編集済み");
    case DictionaryOrigin::Kind::Pack:
        break;
    }
    QStringList names;
    for (const QString& id : origin.packIds)
        names.append(packShortName(id));
    QString label = QStringLiteral("パック：") + names.join(u'・');
    // Ids for two packs with short names A and B give "パック：A・B", followed by "（オフ）" when the line
    // is switched off.
    if (off)
        label += QStringLiteral("（オフ）");
    return label;
}

QString vocabularyCountText(qsizetype entries, qsizetype offRows)
{
    QString text = QString::number(entries) + QStringLiteral(" / 800件");
    if (offRows > 0)
        text += QStringLiteral(" · うちオフのパック") + QString::number(offRows) + u'件';
    return text;
}

QString deletionQuestion(const QString& term)
{
    return u'「' + term + QStringLiteral("」を削除しますか？");
}

DeletionOutcome confirmedDeletion(const VocabularyEditDraft& deletion, const QString& current)
{
    auto text = editedDictionaryText(deletion.row.id, std::nullopt, current, deletion.document);
    // A stale snapshot or a missing row gives no text, together with a message asking the user to
    // choose the word again.
    if (!text)
        return {std::nullopt, QStringLiteral("辞書が更新されました。削除する単語をもう一度選んでください。")};
    return {std::move(text), u'「' + deletion.row.entry.term + QStringLiteral("」を削除しました。")};
}

EntryEditFields entryEditFields(const Vocabulary::Entry& entry)
{
    // Readings are joined with "|", the separator the editor and the dictionary line format use.
    return {entry.aliases.join(u'|'), entry.term};
}

bool entryEditHasTerm(const QString& term)
{
    return !core::Characters::trimmedWhitespaceAndNewlines(term).isEmpty();
}

QString entryEditedNotice(const QString& oldTerm, const QString& newTerm)
{
    const QString term = core::Characters::trimmedWhitespaceAndNewlines(newTerm);
    // The trimmed new term is compared with the old one, so a change made only of surrounding
    // whitespace counts as the same term.
    if (term == oldTerm)
        return u'「' + term + QStringLiteral("」を変更しました。");
    return u'「' + oldTerm + QStringLiteral("」を「") + term + QStringLiteral("」に変更しました。");
}

core::Expected<QString> validatedEditText(qsizetype rowId, const QString& readings, const QString& term,
                                          const QString& current, const VocabularyDocument& document)
{
    // An invalid line returns its own error before the dictionary is looked at.
    const auto line = makeVocabularyLine(readings, term);
    if (!line)
        return core::unexpected(line.error());
    const auto stale = [] {
        return core::fail(QStringLiteral("辞書が更新されました。閉じてから、もう一度この単語を開いてください。"));
    };
    // Both texts are made from the same snapshot; if either one is refused, the dictionary has
    // changed and the edit is stale.
    const auto withoutRow = editedDictionaryText(rowId, std::nullopt, current, document);
    if (!withoutRow)
        return stale();
    auto updated = editedDictionaryText(rowId, *line, current, document);
    if (!updated)
        return stale();
    // The size limit is checked on the whole updated text, before any reading is checked for
    // conflicts.
    if (exceedsVocabularyTextLimit(*updated))
        return core::fail(VocabularyTexts::textLimitReached());
    // Against the text without the row, so that the row's own readings never clash.
    const Vocabulary::Entry entry = parseVocabulary(*line).entries.value(0);
    // Each reading is checked in order, and the first one taken by another term ends the check. A
    // line that parses to no entry gives a default entry with no readings.
    for (const QString& reading : entry.aliases) {
        if (const auto other = conflictingVocabularyTerm(reading, entry.term, *withoutRow))
            return core::fail(VocabularyTexts::readingTaken(reading, *other));
    }
    return std::move(*updated);
}

} // namespace parlo::ui
