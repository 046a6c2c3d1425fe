/*
 * Builds a settings row from a title label, an optional detail label that wraps, and a trailing
 * control. It recolours the detail whenever the row's palette changes, so the detail follows a
 * switch between the light and dark looks.
 */
#include "ui/design/ParloRow.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Labels.h"
#include "ui/design/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parlo::ui {

ParloRow::ParloRow(const QString& title, const QString& detail, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , title_(plainLabel(title, systemFont(RowMetrics::titleSize, QFont::Medium), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(RowMetrics::spacing);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(RowMetrics::labelSpacing);
    labels->addWidget(title_);
    if (!detail.isEmpty()) {
        detail_ = plainLabel(detail, systemFont(RowMetrics::detailSize), this);
        detail_->setWordWrap(true);
        labels->addWidget(detail_);
    }
    // Stretch 1 gives the label column all the width the control leaves; the control keeps its own
    // size.
    row->addLayout(labels, 1);
    if (content)
        row->addWidget(content, 0, Qt::AlignVCenter);

    setMinimumHeight(RowMetrics::minimumHeight);
    applyColours();
}

void ParloRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void ParloRow::applyColours()
{
    // Only the detail gets a named colour; the title keeps the text colour it inherits.
    if (!detail_)
        return;
    setTextColour(*detail_, PaletteColor::secondaryText, *this);
}

} // namespace parlo::ui
