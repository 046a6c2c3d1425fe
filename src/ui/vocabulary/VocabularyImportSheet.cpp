/*
 * Presents an import preview as a filterable, tickable list and hands the chosen subset back
 * through `importRequested`. Every visible state comes from `presentImportSheet`, computed from
 * the draft, the ticked ids in `selected_`, the current filter, and the model's dictionary and
 * busy flag. `refresh` runs this again after each tick, filter change, select or deselect, model
 * change and palette change, then pushes the result into the widgets. `fillRows` rebuilds the tree
 * items only when the filter differs from the one last filled. Otherwise it updates check states
 * and status text in place, and `filling_` keeps those edits from being read as user ticks.
 */
#include "ui/vocabulary/VocabularyImportSheet.h"

#include "ui/design/Labels.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/shared/SheetParts.h"
#include "ui/vocabulary/EntryListDelegate.h"
#include "ui/vocabulary/ImportRowDelegate.h"
#include "ui/vocabulary/VocabularyModel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlo::ui {

namespace {

constexpr int sheetWidth = 560;
constexpr int listHeight = 290;
constexpr int statusWidth = 200;
// Column 0 stores each row's draft id under this role; `rowChanged` reads it back to update
// `selected_`.
constexpr int idRole = Qt::UserRole + 10;

QString filterObjectName(VocabularyImportFilter filter)
{
    // Looked up by the filter's integer value, so entry n must name the filter whose value is n.
    static const char* const names[] = {"filterAll", "filterAdd", "filterDuplicate",
                                        "filterConflict", "filterInvalid", "filterOverLimit"};
    return QString::fromLatin1(names[int(filter)]);
}

} // namespace

VocabularyImportSheet::VocabularyImportSheet(VocabularyModel& model, VocabularyImportDraft draft, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , draft_(std::move(draft))
    , selected_(initialImportSelection(draft_))
{
    // This first presentation fixes the title, counts line, help, offered filters and whether a
    // selection bar exists; later refreshes do not touch these.
    const ImportSheetPresentation shown =
        presentImportSheet(draft_, selected_, filter_, model_.dictionary(), model_.isBusy());
    QVBoxLayout* column = SheetParts::column(*this, QStringLiteral("vocabularyImportSheet"), shown.title, sheetWidth, 14);
    auto* counts = wrappingLabel(shown.countsLine, TextStyles::subheadline(), PaletteColor::text, this);
    counts->setObjectName(QStringLiteral("countsLabel"));
    column->addWidget(counts);
    auto* help = wrappingLabel(shown.help, TextStyles::caption(), PaletteColor::secondaryText, this);
    help->setObjectName(QStringLiteral("helpLabel"));
    column->addWidget(help);
    column->addWidget(makeFilterBar(shown.filters));
    // Without a selection bar, `selectAll_` stays null, and `refresh` checks for that before
    // updating the bar.
    if (shown.showsSelectionBar)
        column->addWidget(makeSelectionBar());
    column->addWidget(makeRowList());

    limitNote_ = wrappingLabel({}, TextStyles::caption(), PaletteColor::warning, this);
    limitNote_->setObjectName(QStringLiteral("limitNote"));
    column->addWidget(limitNote_);
    stateNotice_ = SheetParts::addStateNotice(*this, *column);

    // The confirm button starts without text; `refresh` sets its title every time.
    const SheetParts::Buttons buttons = SheetParts::addButtons(*this, *column, {}, QStringLiteral("addButton"));
    add_ = buttons.confirm;
    notAdded_ = new StyledLabel({}, TextStyles::caption(), PaletteColor::secondaryText, this);
    notAdded_->setObjectName(QStringLiteral("notAddedLabel"));
    // The not-added note goes at the start of the button row, before the buttons.
    buttons.row->insertWidget(0, notAdded_);

    connect(buttons.cancel, &QPushButton::clicked, this, &VocabularyImportSheet::cancelRequested);
    connect(add_, &QPushButton::clicked, this, [this] {
        // The preview emitted is the one stored by the latest `refresh`, and only while that
        // refresh left the button enabled.
        if (add_->isEnabled())
            emit importRequested(shownPreview_);
    });
    connect(&model_, &VocabularyModel::changed, this, &VocabularyImportSheet::refresh);
    refresh();
}

QWidget* VocabularyImportSheet::makeFilterBar(const QList<VocabularyImportFilter>& filters)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setAccessibleName(QStringLiteral("表示する単語"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    filters_ = new QButtonGroup(bar);
    // Exclusive, so at most one segment is checked; each button's id is the filter's integer
    // value, which `filterButton` looks up.
    filters_->setExclusive(true);
    for (VocabularyImportFilter filter : filters) {
        auto* segment = new QPushButton(importFilterLabel(filter), bar);
        segment->setObjectName(filterObjectName(filter));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setChecked(filter == filter_);
        filters_->addButton(segment, int(filter));
        layout->addWidget(segment);
    }
    layout->addStretch(1);
    // `idClicked` passes the id given to `addButton`, so casting it back recovers the filter.
    connect(filters_, &QButtonGroup::idClicked, this,
            [this](int id) { setFilter(VocabularyImportFilter(id)); });
    return bar;
}

QWidget* VocabularyImportSheet::makeSelectionBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("selectionBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    selectAll_ = new QPushButton(QStringLiteral("すべて選ぶ"), bar);
    selectAll_->setObjectName(QStringLiteral("selectAllButton"));
    deselect_ = new QPushButton(QStringLiteral("選択を解除"), bar);
    deselect_->setObjectName(QStringLiteral("deselectButton"));
    for (QPushButton* button : {selectAll_, deselect_}) {
        button->setFont(TextStyles::caption());
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    selectionCount_ = new StyledLabel({}, TextStyles::caption(), PaletteColor::secondaryText, bar);
    selectionCount_->setObjectName(QStringLiteral("selectionCountLabel"));
    layout->addWidget(selectionCount_);
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        // The new selection is computed from the draft, the current ticks and the current filter;
        // `refresh` then redraws the rows.
        selected_ = selectingVisibleImportRows(draft_, selected_, filter_);
        refresh();
    });
    connect(deselect_, &QPushButton::clicked, this, [this] {
        selected_ = deselectingVisibleImportRows(draft_, selected_, filter_);
        refresh();
    });
    return bar;
}

QWidget* VocabularyImportSheet::makeRowList()
{
    listStack_ = new QStackedWidget(this);
    // The stack holds the tree at index 0 and the no-rows label at index 1; `fillRows` switches
    // between them.
    listStack_->setFixedHeight(listHeight);
    rows_ = new QTreeWidget(listStack_);
    rows_->setObjectName(QStringLiteral("rowList"));
    rows_->setColumnCount(2);
    rows_->setHeaderHidden(true);
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(false);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows_->setItemDelegate(new ImportRowDelegate(1, statusWidth, rows_));
    rows_->header()->setStretchLastSection(false);
    // Column 0 takes all spare width, while the status column keeps exactly `statusWidth` pixels.
    rows_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    rows_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    rows_->header()->resizeSection(1, statusWidth);
    listStack_->addWidget(rows_);

    auto* none = new StyledLabel(ImportSheetTexts::noMatchingRows(), TextStyles::caption(), PaletteColor::secondaryText,
                                 listStack_);
    none->setObjectName(QStringLiteral("noRowsLabel"));
    none->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    none->setContentsMargins(0, 24, 0, 24);
    listStack_->addWidget(none);

    // Every item change arrives here, including the changes `fillRows` makes itself.
    connect(rows_, &QTreeWidget::itemChanged, this, &VocabularyImportSheet::rowChanged);
    return listStack_;
}

QPushButton* VocabularyImportSheet::filterButton(VocabularyImportFilter filter) const
{
    return qobject_cast<QPushButton*>(filters_->button(int(filter)));
}

void VocabularyImportSheet::setFilter(VocabularyImportFilter filter)
{
    // A filter the sheet does not offer has no segment; the call is ignored and the current filter
    // stays.
    if (!filterButton(filter))
        return;
    filter_ = filter;
    filterButton(filter)->setChecked(true);
    refresh();
}

void VocabularyImportSheet::setRowTicked(qsizetype id, bool ticked)
{
    if (ticked)
        selected_.insert(id);
    else
        selected_.remove(id);
    refresh();
}

void VocabularyImportSheet::rowChanged(QTreeWidgetItem* item, int column)
{
    // Ignores edits made while `fillRows` runs, changes to the status column, and rows that cannot
    // be ticked.
    if (filling_ || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const qsizetype id = item->data(0, idRole).toLongLong();
    const bool ticked = item->checkState(0) == Qt::Checked;
    // Only a real difference leads to `setRowTicked` and a refresh.
    if (ticked != selected_.contains(id))
        setRowTicked(id, ticked);
}

void VocabularyImportSheet::reject()
{
    emit cancelRequested();
}

void VocabularyImportSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Status colours are derived from the palette, so a palette change recomputes them; the
    // `rows_` check skips events that arrive before the list is built.
    if (event->type() == QEvent::PaletteChange && rows_)
        refresh();
}

void VocabularyImportSheet::refresh()
{
    const ImportSheetPresentation shown =
        presentImportSheet(draft_, selected_, filter_, model_.dictionary(), model_.isBusy());
    // Kept so that the add button emits exactly what this refresh presented.
    shownPreview_ = shown.effectivePreview;
    if (selectAll_) {
        selectAll_->setEnabled(shown.selectAllEnabled);
        deselect_->setEnabled(shown.deselectEnabled);
        selectionCount_->setText(shown.selectionCountText);
    }
    fillRows(shown);
    limitNote_->setVisible(shown.limitNote.has_value());
    limitNote_->setText(shown.limitNote.value_or(QString()));
    SheetParts::showStateNotice(*stateNotice_, shown.stateNotice);
    notAdded_->setVisible(shown.notAddedText.has_value());
    notAdded_->setText(shown.notAddedText.value_or(QString()));
    add_->setText(shown.addButtonTitle);
    add_->setEnabled(shown.addButtonEnabled);
}

// Items are made again only when the filter changed; otherwise they are updated in place.
void VocabularyImportSheet::fillRows(const ImportSheetPresentation& shown)
{
    filling_ = true;
    // `filledFilter_` starts empty, so the first call always builds the items.
    if (filledFilter_ != filter_) {
        rows_->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(shown.rows.size());
        for (const ImportSheetRow& row : shown.rows) {
            auto* item = new QTreeWidgetItem;
            item->setData(0, idRole, qlonglong(row.id));
            item->setText(0, row.term);
            item->setData(0, EntryListDelegate::secondaryTextRole, row.readings);
            item->setFont(0, TextStyles::subheadline());
            item->setFont(1, TextStyles::caption());
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignTop);
            item->setToolTip(0, plainToolTip(row.term));
            // A row without a check box stays enabled and shows no box; a row whose box cannot be
            // ticked loses every flag below.
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (row.hasCheckbox) {
                item->setData(0, Qt::AccessibleTextRole, row.checkboxAccessibleName);
                if (row.checkable)
                    flags |= Qt::ItemIsUserCheckable;
                else
                    flags = Qt::NoItemFlags; // dimmed, and its box cannot be ticked
            }
            item->setFlags(flags);
            items.append(item);
        }
        rows_->addTopLevelItems(items);
        filledFilter_ = filter_;
    }
    // Pairs items with presentation rows by index, which assumes the rows under one filter keep
    // their order; bounding by both counts prevents indexing past either list.
    for (int index = 0; index < rows_->topLevelItemCount() && index < shown.rows.size(); ++index) {
        QTreeWidgetItem* item = rows_->topLevelItem(index);
        const ImportSheetRow& row = shown.rows[index];
        // A row without a check box is given no check state, so Qt draws no box for it.
        if (row.hasCheckbox)
            item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setText(1, row.status);
        item->setToolTip(1, plainToolTip(row.status));
        QColor status = paletteColor(row.statusColor, *this);
        // The row's opacity is applied only to the status colour's alpha; 0.5 draws the status
        // half transparent.
        status.setAlphaF(row.opacity);
        item->setForeground(1, status);
    }
    // An empty filtered list shows the no-rows label instead of an empty tree.
    listStack_->setCurrentIndex(shown.rows.isEmpty() ? 1 : 0);
    // Cleared only at the end so that none of the check state changes above reach `setRowTicked`.
    filling_ = false;
}

} // namespace parlo::ui
