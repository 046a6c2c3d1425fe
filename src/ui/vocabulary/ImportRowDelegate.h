#pragma once

#include "ui/vocabulary/EntryListDelegate.h"

namespace parlo::ui {

// The rows of the import preview: each row is top-aligned with 9 points of space above
// and below and a hairline under it; the entry column is drawn as in the other word
// lists, and the status column wraps its text within its width, aligned to the right.
class ImportRowDelegate : public EntryListDelegate {
    Q_OBJECT

public:
    static constexpr int rowPadding = 9;

    // `statusWidth`: the status column's fixed width.
    ImportRowDelegate(int statusColumn, int statusWidth, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintStatus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int statusColumn_;
    int statusWidth_;
};

} // namespace parlo::ui
