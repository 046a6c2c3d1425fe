/*
 * Keeps layout items in insertion order and deletes any still held when the layout is destroyed.
 */
#include "ui/design/ItemListLayout.h"

namespace parlo::ui {

ItemListLayout::~ItemListLayout()
{
    qDeleteAll(items_);
}

void ItemListLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
    invalidate();
}

QLayoutItem* ItemListLayout::itemAt(int index) const
{
    // Out-of-range indexes return null, as QLayout expects when it walks the items.
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    // The removed item is no longer owned by the layout; the caller must delete it.
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

} // namespace parlo::ui
