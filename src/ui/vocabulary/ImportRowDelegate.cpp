/*
 * Lays out the import preview table's rows. The entry column is drawn by EntryListDelegate inside
 * a band starting rowPadding below the cell top. The status column is right-aligned wrapped text
 * whose height `sizeHint` measures at the fixed statusWidth. Every cell draws a hairline along its
 * bottom edge, so the divider spans all columns of a row. `paint` and `sizeHint` share the same
 * padding, margins and flags so measured and painted heights match.
 */
#include "ui/vocabulary/ImportRowDelegate.h"

#include "ui/design/Palette.h"

#include <QPainter>

namespace parlo::ui {

namespace {

// Shared by paintStatus and sizeHint so the measured wrap equals the drawn wrap.
constexpr int statusFlags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
constexpr int statusMargin = 4;

// Within the row's padding: the content's own height from the top.
QStyleOptionViewItem contentOption(const QStyleOptionViewItem& option, int contentHeight)
{
    QStyleOptionViewItem content(option);
    content.rect = QRect(option.rect.left(), option.rect.top() + ImportRowDelegate::rowPadding, option.rect.width(),
                         std::min(contentHeight, option.rect.height() - 2 * ImportRowDelegate::rowPadding));
    return content;
}

void paintDivider(QPainter* painter, const QStyleOptionViewItem& option)
{
    painter->save();
    painter->setPen(paletteColor(PaletteColor::hairline, schemeOf(option.palette)));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

} // namespace

ImportRowDelegate::ImportRowDelegate(int statusColumn, int statusWidth, QObject* parent)
    : EntryListDelegate(parent)
    , statusColumn_(statusColumn)
    , statusWidth_(statusWidth)
{
}

void ImportRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == statusColumn_) {
        paintStatus(painter, option, index);
    } else {
        // Uses the unpadded base height as the content band, so EntryListDelegate's centring
        // happens within that band and the entry sits at the top of the row.
        const int contentHeight = EntryListDelegate::sizeHint(option, index).height();
        EntryListDelegate::paint(painter, contentOption(option, contentHeight), index);
    }
    paintDivider(painter, option);
}

void ImportRowDelegate::paintStatus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QRect area = option.rect.adjusted(statusMargin, rowPadding, -statusMargin, -rowPadding);
    painter->save();
    painter->setFont(item.font);
    // initStyleOption has already folded the item's foreground into the palette's Text role.
    painter->setPen(item.palette.color(QPalette::Text)); // the item's foreground, when it has one
    painter->drawText(area, statusFlags, item.text);
    painter->restore();
}

QSize ImportRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != statusColumn_)
        return EntryListDelegate::sizeHint(option, index) + QSize(0, 2 * rowPadding);
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // A very tall bound leaves only the width to constrain wrapping. The max keeps the width
    // positive when statusWidth is 8 or less. Example: statusWidth 160 wraps the text at 152.
    const QRect bounds(0, 0, std::max(1, statusWidth_ - 2 * statusMargin), 100000);
    const QRect text = QFontMetrics(item.font).boundingRect(bounds, statusFlags, item.text);
    return QSize(statusWidth_, text.height() + 2 * rowPadding);
}

} // namespace parlo::ui
