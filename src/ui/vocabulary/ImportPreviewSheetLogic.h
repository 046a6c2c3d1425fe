#pragma once

#include "ui/design/Palette.h"
#include "ui/shared/SheetStateNotice.h"
#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <QSet>

#include <array>
#include <optional>

// The import preview sheet as a function of its draft, its ticks, its filter and the
// model's dictionary and phase. For a file the user ticks the rows to add and the sheet
// hands back a preview narrowed to them; for a built-in pack it shows the plan without
// a choice.
namespace parlo::ui {

enum class VocabularyImportFilter { all, add, duplicate, conflict, invalid, overLimit };

inline constexpr std::array allVocabularyImportFilters{
    VocabularyImportFilter::all,      VocabularyImportFilter::add,     VocabularyImportFilter::duplicate,
    VocabularyImportFilter::conflict, VocabularyImportFilter::invalid, VocabularyImportFilter::overLimit,
};

QString importFilterLabel(VocabularyImportFilter filter);
bool importFilterShows(VocabularyImportFilter filter, VocabularyExchange::Disposition disposition);
// "すべて" and "新規" always; the others only when a row of the draft has that disposition.
QList<VocabularyImportFilter> offeredImportFilters(const VocabularyExchange::Preview& preview);

// The ticks a sheet opens with: every row the preview adds.
QSet<qsizetype> initialImportSelection(const VocabularyImportDraft& draft);
// Rows the user can tick: in a file, those that are new or over the limit.
bool isSelectableImportRow(const VocabularyImportDraft& draft, const VocabularyExchange::Row& row);
// The preview of the ticked rows against the text the draft was built from (the
// draft's own preview for a pack): what confirming hands back.
VocabularyExchange::Preview effectiveImportPreview(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected);

// "すべて選ぶ" and "選択を解除" act on the rows the filter shows; hidden rows keep their tick.
QSet<qsizetype> selectingVisibleImportRows(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                           VocabularyImportFilter filter);
QSet<qsizetype> deselectingVisibleImportRows(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                             VocabularyImportFilter filter);

struct ImportSheetRow {
    qsizetype id = 0;
    bool hasCheckbox = false; // file mode
    bool checked = false;
    bool checkable = false;
    QString checkboxAccessibleName;
    QString term;     // or "（表記なし）"
    QString readings; // joined with " / "; empty: not shown
    QString status;
    PaletteColor statusColor = PaletteColor::secondaryText;
    qreal opacity = 1;
};

struct ImportSheetPresentation {
    bool packMode = false;
    QString title;
    QString countsLine;
    QString help;
    QList<VocabularyImportFilter> filters;
    bool showsSelectionBar = false;
    bool selectAllEnabled = false;
    bool deselectEnabled = false;
    QString selectionCountText;
    QList<ImportSheetRow> rows; // the rows the filter shows; empty: "該当する単語はありません。"
    std::optional<QString> limitNote;
    std::optional<SheetStateNotice> stateNotice;
    std::optional<QString> notAddedText; // pack mode, left of the buttons
    QString addButtonTitle;
    bool addButtonEnabled = false;
    VocabularyExchange::Preview effectivePreview; // what the add button hands back
};

ImportSheetPresentation presentImportSheet(const VocabularyImportDraft& draft, const QSet<qsizetype>& selected,
                                           VocabularyImportFilter filter, const QString& dictionary, bool busy);

namespace ImportSheetTexts {
QString noMatchingRows();
} // namespace ImportSheetTexts

} // namespace parlo::ui
