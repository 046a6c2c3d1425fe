/*
 * Computes everything the import preview sheet shows as pure functions of a draft, the set of
 * ticked row ids, the active filter, the model's dictionary text and a busy flag. The caller keeps
 * the selection as a QSet of ids: `initialImportSelection` seeds it, and the select/deselect
 * helpers return new sets rather than editing in place. `presentImportSheet` is the entry point.
 * It obtains the effective preview (rebuilt from the ticks in file mode, the draft's own in pack
 * mode) and maps each visible row through `presentRow`. It then derives the notes, notices and
 * add-button state. Pack mode is marked by `draft.pack` holding a value and offers no choice.
 */
#include "ui/vocabulary/ImportPreviewSheetLogic.h"

#include "vocabulary/VocabularyTexts.h"

#include <QHash>

namespace parlo::ui {

namespace {

using VocabularyExchange::Disposition;
using VocabularyExchange::Preview;
using VocabularyExchange::Row;

QString count(qsizetype n)
{
    return QString::number(n);
}

QString countsLine(const Preview& preview)
{
    // The three main counts always appear, even at zero; invalid and over-limit appear only when
    // nonzero. Example: 5 add, 2 duplicate, 0 conflict, 1 invalid gives "新規 5件 · 登録済み 2件 · 競合 0件 ·
    // 形式エラー 1件".
    QStringList pieces{
        QStringLiteral("新規 ") + count(preview.countOfDisposition(Disposition::Add)) + u'件',
        QStringLiteral("登録済み ") + count(preview.countOfDisposition(Disposition::Duplicate)) + u'件',
        QStringLiteral("競合 ") + count(preview.countOfDisposition(Disposition::Conflict)) + u'件',
    };
    if (const qsizetype invalid = preview.countOfDisposition(Disposition::Invalid))
        pieces.append(QStringLiteral("形式エラー ") + count(invalid) + u'件');
    if (const qsizetype overLimit = preview.countOfDisposition(Disposition::OverLimit))
        pieces.append(QStringLiteral("上限超過 ") + count(overLimit) + u'件');
    return pieces.join(QStringLiteral(" · "));
}

// Returns pointers into draft.preview.rows in preview order, so they are valid only while the
// draft and its rows are unchanged.
QList<const Row*> visibleRows(const VocabularyImportDraft& draft, VocabularyImportFilter filter)
{
    QList<const Row*> rows;
    for (const Row& row : draft.preview.rows) {
        if (importFilterShows(filter, row.disposition))
            rows.append(&row);
    }
    return rows;
}

ImportSheetRow presentRow(const VocabularyImportDraft& draft, const Row& row, const Row& effective,
                          const QSet<qsizetype>& selected)
{
    const bool packMode = draft.pack.has_value();
    const bool selectable = isSelectableImportRow(draft, row);
    // A tick counts only on a selectable row, so an id in `selected` that belongs to a
    // non-selectable row still shows unticked.
    const bool ticked = selectable && selected.contains(row.id);
    // Ticked rows take their disposition and message from the effective preview, which is built
    // from the ticked set; unticked rows keep the draft's own.
    const Row& shown = ticked ? effective : row;

    ImportSheetRow result;
    result.id = row.id;
    result.hasCheckbox = !packMode;
    result.checked = ticked;
    result.checkable = selectable;
    result.checkboxAccessibleName = row.entry.term + QStringLiteral("を追加する");
    result.term = row.entry.term.isEmpty() ? QStringLiteral("（表記なし）") : row.entry.term;
    result.readings = row.entry.aliases.join(QStringLiteral(" / "));
    // A selectable but unticked row shows a fixed "will not be added" text instead of the
    // preview's message.
    result.status = selectable && !ticked ? QStringLiteral("追加しません。") : shown.message;
    // Accent colour marks rows that will really be added. In file mode the id must be in
    // `selected`; in pack mode every Add row qualifies.
    const bool adds = shown.disposition == Disposition::Add && (selected.contains(row.id) || packMode);
    result.statusColor = adds ? PaletteColor::accent : PaletteColor::secondaryText;
    // In file mode, rows the user cannot tick are dimmed to 0.7; in pack mode nothing is dimmed.
    result.opacity = packMode || selectable ? 1.0 : 0.7;
    return result;
}

} // namespace

QString importFilterLabel(VocabularyImportFilter filter)
{
    switch (filter) {
    case VocabularyImportFilter::all:
        return QStringLiteral("すべて");
    case VocabularyImportFilter::add:
        return QStringLiteral("新規");
    case VocabularyImportFilter::duplicate:
        return QStringLiteral("登録済み");
    case VocabularyImportFilter::conflict:
        return QStringLiteral("競合");
    case VocabularyImportFilter::invalid:
        return QStringLiteral("形式エラー");
    case VocabularyImportFilter::overLimit:
        return QStringLiteral("上限超過");
    }
    // Reached only for a value outside the enum; yields an empty label.
    return {};
}

bool importFilterShows(VocabularyImportFilter filter, Disposition disposition)
{
    switch (filter) {
    case VocabularyImportFilter::all:
        return true;
    case VocabularyImportFilter::add:
        return disposition == Disposition::Add;
    case VocabularyImportFilter::duplicate:
        return disposition == Disposition::Duplicate;
    case VocabularyImportFilter::conflict:
        return disposition == Disposition::Conflict;
    case VocabularyImportFilter::invalid:
        return disposition == Disposition::Invalid;
    case VocabularyImportFilter::overLimit:
        return disposition == Disposition::OverLimit;
    }
    return false;
}

QList<VocabularyImportFilter> offeredImportFilters(const Preview& preview)
{
    QList<VocabularyImportFilter> filters;
    for (VocabularyImportFilter filter : allVocabularyImportFilters) {
        // Scans every row once per filter, so six passes over the preview at most.
        const bool always = filter == VocabularyImportFilter::all || filter == VocabularyImportFilter::add;
        const bool present = std::any_of(preview.rows.cbegin(), preview.rows.cend(),
                                         [filter](const Row& row) { return importFilterShows(filter, row.disposition); });
        if (always || present)
            filters.append(filter);
    }
    return filters;
}

QSet<qsizetype> initialImportSelection(const VocabularyImportDraft& draft)
{
    QSet<qsizetype> selected;
    for (const Row& row : draft.preview.rows) {
        // Only Add rows start ticked; OverLimit rows are selectable but start unticked.
        if (row.disposition == Disposition::Add)
            selected.insert(row.id);
    }
    return selected;
}

bool isSelectableImportRow(const VocabularyImportDraft& draft, const Row& row)
{
    // Pack drafts have no selectable rows, which is why their check boxes are absent and their
    // effective preview is the draft's own.
    return !draft.pack && (row.disposition == Disposition::Add || row.disposition == Disposition::OverLimit);
}

Preview effectiveImportPreview(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected)
{
    if (draft.pack)
        return draft.preview;
    // Rebuilt against draft.preview.source, the text the draft was made from, not the current
    // dictionary. presentImportSheet compares the two to detect a stale draft.
    return buildImportPreview(draft.package, draft.preview.source, selected);
}

QSet<qsizetype> selectingVisibleImportRows(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                           VocabularyImportFilter filter)
{
    QSet<qsizetype> result = selected;
    for (const Row* row : visibleRows(draft, filter)) {
        // Only selectable rows gain a tick, so selecting all under the "all" filter never ticks
        // duplicates, conflicts or invalid rows.
        if (isSelectableImportRow(draft, *row))
            result.insert(row->id);
    }
    return result;
}

QSet<qsizetype> deselectingVisibleImportRows(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                             VocabularyImportFilter filter)
{
    QSet<qsizetype> result = selected;
    // Removes every visible id without checking selectability, so stray ids of visible rows are
    // cleared too.
    for (const Row* row : visibleRows(draft, filter))
        result.remove(row->id);
    return result;
}

ImportSheetPresentation presentImportSheet(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                           VocabularyImportFilter filter, const QString& dictionary, bool busy)
{
    ImportSheetPresentation sheet;
    sheet.packMode = draft.pack.has_value();
    sheet.title = draft.preview.packageName;
    sheet.countsLine = countsLine(draft.preview);
    sheet.help = sheet.packMode
        ? QStringLiteral("登録済みの表記を優先します。競合や形式に問題がある単語は追加しません。"
                         "オフにすると、単語は残したまま使わなくなります。")
        : QStringLiteral("追加する単語を選べます。登録済みの表記を優先し、競合や形式に問題がある単語は追加しません。");
    sheet.filters = offeredImportFilters(draft.preview);
    sheet.effectivePreview = effectiveImportPreview(draft, selected);

    // Indexes the effective rows by id so each visible draft row finds its counterpart. A row
    // missing from the effective preview falls back to the draft row itself.
    QHash<qsizetype, const Row*> effectiveRows;
    for (const Row& row : sheet.effectivePreview.rows)
        effectiveRows.insert(row.id, &row);
    const QList<const Row*> visible = visibleRows(draft, filter);
    for (const Row* row : visible) {
        const Row* effective = effectiveRows.value(row->id, row);
        sheet.rows.append(presentRow(draft, *row, *effective, selected));
        const bool selectable = isSelectableImportRow(draft, *row);
        // "Select all" is enabled while some visible selectable row is unticked, and "deselect"
        // while some visible row is ticked. Both stay false when the filter shows no rows.
        if (selectable && !selected.contains(row->id))
            sheet.selectAllEnabled = true;
        if (selected.contains(row->id))
            sheet.deselectEnabled = true;
    }
    sheet.showsSelectionBar = !sheet.packMode;
    // Counts every tick, including rows the current filter hides.
    sheet.selectionCountText = count(selected.size()) + QStringLiteral("件を選択");

    const qsizetype adds = sheet.effectivePreview.countOfDisposition(Disposition::Add);
    if (!sheet.packMode) {
        if (const qsizetype over = sheet.effectivePreview.countOfDisposition(Disposition::OverLimit))
            sheet.limitNote = QStringLiteral("800件の上限を超える") + count(over) + QStringLiteral("件は追加しません。");
    } else {
        const qsizetype invalid = draft.preview.countOfDisposition(Disposition::Invalid);
        const qsizetype over = draft.preview.countOfDisposition(Disposition::OverLimit);
        if (invalid + over > 0)
            sheet.limitNote = QStringLiteral("形式に問題あり ") + count(invalid) + QStringLiteral("件 · 上限超過 ")
                + count(over) + u'件';
        // Example: a pack of 12 rows with 9 adds shows "3件は追加しません"; no text is set when every row
        // adds.
        if (adds < draft.preview.rows.size())
            sheet.notAddedText = count(draft.preview.rows.size() - adds) + QStringLiteral("件は追加しません");
    }

    // The draft is stale once the dictionary text differs from its source; the add button then
    // stays disabled.
    const bool current = dictionary == draft.preview.source;
    sheet.stateNotice = sheetStateNotice(current, busy,
                                         QStringLiteral("辞書が更新されました。閉じてから、もう一度追加を開いてください。"),
                                         QStringLiteral("録音・処理が終わると追加できます。"));
    const bool fits = !exceedsVocabularyTextLimit(sheet.effectivePreview.mergedSource);
    // The text-limit warning replaces the state notice only for a current draft, so a stale draft
    // keeps its stale notice. File mode appends a hint to tick fewer words.
    if (current && !fits)
        sheet.stateNotice =
            SheetStateNotice{VocabularyTexts::additionsOverTextLimit()
                                 + (sheet.packMode ? QString() : QStringLiteral("追加する単語を減らしてください。")),
                             PaletteColor::warning};
    sheet.addButtonTitle = count(adds) + QStringLiteral("件を追加");
    // Adding needs at least one add, a current draft, a merged text within the limit and no
    // recording or processing.
    sheet.addButtonEnabled = adds > 0 && current && fits && !busy;
    return sheet;
}

namespace ImportSheetTexts {

QString noMatchingRows()
{
    return QStringLiteral("該当する単語はありません。");
}

} // namespace ImportSheetTexts

} // namespace parlo::ui
