/*
 * Shows the history heading with its record count, a hint for an empty history, and a
 * height-capped scroll area of rows. Each setRecords discards every row and rebuilds the list from
 * scratch. Rows pass their open and delete requests up as the list's own signals. The list
 * remembers the last phase so that rows built later get the same open state. Label colours are
 * applied again whenever the palette changes.
 */
#include "ui/translation/TranslationHistoryList.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/FittingScrollArea.h"
#include "ui/design/HairlineDivider.h"
#include "ui/design/Labels.h"
#include "ui/design/Palette.h"
#include "ui/translation/TranslationHistoryRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace parlo::ui {

TranslationHistoryList::TranslationHistoryList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("translationHistoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("履歴"), TextStyle::headline(), this));
    // Starts at zero; setRecords replaces the text with the real count.
    count_ = plainLabel(historyCountText(0), TextStyle::caption(), this);
    count_->setObjectName(QStringLiteral("historyCount"));
    // The tooltip states how much of each record the history keeps.
    count_->setToolTip(QStringLiteral("履歴は原文20,000文字・訳文40,000文字まで保存します。"
                                      "長い翻訳の全文は、翻訳直後に「書き出す…」で保存できます。"));
    header->addWidget(count_);
    header->addStretch(1);
    column->addLayout(header);

    empty_ = plainLabel(QStringLiteral("まだありません。翻訳するとここに残ります。"), TextStyle::caption(), this);
    empty_->setObjectName(QStringLiteral("historyEmpty"));
    empty_->setWordWrap(true);
    column->addWidget(empty_);

    auto* area = new FittingScrollArea(this);
    scroll_ = area;
    scroll_->setObjectName(QStringLiteral("historyScroll"));
    scroll_->setMaximumHeight(maximumListHeight);
    auto* content = new QWidget;
    rowsLayout_ = new QVBoxLayout(content);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(10);
    // The rows' content widget goes into the area here; setRecords later finds it again as
    // scroll_->widget().
    area->setContent(content);
    column->addWidget(scroll_);
    // Hidden until there are records, while the empty hint shows instead.
    scroll_->hide();

    applyColours();
}

void TranslationHistoryList::setRecords(const std::vector<TranslationRecord>& records)
{
    // Removes every item, including the previous call's dividers and trailing stretch. A stretch
    // item has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // rows_ still points at the rows just deleted, so it is emptied before new rows are added.
    rows_.clear();
    QWidget* content = scroll_->widget();
    for (const TranslationRecord& record : records) {
        auto* row = new TranslationHistoryRow(record, content);
        // New rows take the remembered phase: rows rebuilt during a recording start with open
        // disabled.
        row->setOpenEnabled(phase_ == VoicePhase::idle);
        connect(row, &TranslationHistoryRow::openRequested, this, &TranslationHistoryList::openRecord);
        connect(row, &TranslationHistoryRow::deleteRequested, this, &TranslationHistoryList::deleteRecord);
        rowsLayout_->addWidget(row);
        // A divider follows every row, the last one included.
        rowsLayout_->addWidget(new HairlineDivider(Qt::Horizontal, content));
        rows_.append(row);
    }
    // The stretch keeps the rows at the top when they take less height than the area.
    rowsLayout_->addStretch(1);
    count_->setText(historyCountText(qsizetype(records.size())));
    empty_->setVisible(records.empty());
    scroll_->setVisible(!records.empty());
    // Asks the layout to read the area's size again now that its content has changed.
    scroll_->updateGeometry();
}

void TranslationHistoryList::setPhase(VoicePhase phase)
{
    // Stored so that rows made by a later setRecords follow the same phase.
    phase_ = phase;
    for (TranslationHistoryRow* row : std::as_const(rows_))
        row->setOpenEnabled(phase == VoicePhase::idle);
}

void TranslationHistoryList::changeEvent(QEvent* event)
{
    // The labels' colours come from the palette, so they are set again when it changes.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void TranslationHistoryList::applyColours()
{
    for (QLabel* label : {count_, empty_})
        setTextColour(*label, PaletteColor::secondaryText, *this);
}

} // namespace parlo::ui
