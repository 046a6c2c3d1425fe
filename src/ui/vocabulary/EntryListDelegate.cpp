/*
 * Draws list items whose model data carries a second line under `secondaryTextRole`. Items without
 * one go straight to QStyledItemDelegate for both painting and sizing. For items with one, `paint`
 * lets the style draw the background, selection, check box and decoration with the text blanked.
 * It then draws the primary text and a caption-style line itself, centred as a pair inside the
 * style's text rectangle. `sizeHint` adds exactly the extra height that pair needs, so sizing and
 * painting agree.
 */
#include "ui/vocabulary/EntryListDelegate.h"

#include "ui/design/Palette.h"
#include "ui/design/TextStyles.h"

#include <QApplication>
#include <QPainter>

namespace parlo::ui {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    // Falls back to the application style when the option carries no widget.
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

void EntryListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString secondary = index.data(secondaryTextRole).toString();
    if (secondary.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // Blanking the text makes drawControl paint everything except the text, which is drawn below
    // as two separate lines.
    item.text.clear();
    QStyle* style = styleOf(item);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const QFontMetrics primaryMetrics(item.font);
    const QFont caption = TextStyles::caption();
    const QFontMetrics secondaryMetrics(caption);
    const int contentHeight = primaryMetrics.height() + lineSpacing + secondaryMetrics.height();
    // Centres the two-line block in the text area. The max keeps the top at area.top() when the
    // area is shorter than the block. Example: area height 40 and content 16 + 3 + 13 = 32 give
    // top = area.top() + 4.
    const int top = area.top() + std::max(0, (area.height() - contentHeight) / 2);

    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(item.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                       QPalette::Text));
    // Insets both lines from the focus frame by the style's horizontal margin plus one pixel on
    // each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    const QRect textArea = area.adjusted(margin, 0, -margin, 0);
    painter->drawText(QRect(textArea.left(), top, textArea.width(), primaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      primaryMetrics.elidedText(text, Qt::ElideRight, textArea.width()));
    painter->setFont(caption);
    painter->setPen(paletteColor(PaletteColor::secondaryText, schemeOf(item.palette)));
    painter->drawText(QRect(textArea.left(), top + primaryMetrics.height() + lineSpacing, textArea.width(),
                            secondaryMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, secondaryMetrics.elidedText(secondary, Qt::ElideRight, textArea.width()));
    painter->restore();
}

QSize EntryListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Must stay in step with contentHeight in paint: the base height plus lineSpacing plus one
    // caption line, and only when there is secondary text.
    if (!index.data(secondaryTextRole).toString().isEmpty())
        size.rheight() += lineSpacing + QFontMetrics(TextStyles::caption()).height();
    return size;
}

} // namespace parlo::ui
