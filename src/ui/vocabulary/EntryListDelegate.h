#pragma once

#include <QStyledItemDelegate>

namespace parlo::ui {

// Draws a list item as its text (a term) with, when the item has one, a second line in
// the caption style and the secondary colour (its readings). Check boxes and
// decorations are drawn as the style draws them.
class EntryListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int secondaryTextRole = Qt::UserRole + 1;
    static constexpr int lineSpacing = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace parlo::ui
