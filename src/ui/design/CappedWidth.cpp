#include "ui/design/CappedWidth.h"

#include <algorithm>

namespace parlo::ui {

CappedWidth::CappedWidth(int cap, QWidget* parent)
    : ItemListLayout(parent)
    , cap_(cap)
{
    setContentsMargins(0, 0, 0, 0);
    // The widget holding it takes exactly the reported size, as the parent cannot
    // offer the child another width.
    setSizeConstraint(QLayout::SetFixedSize);
}

QSize CappedWidth::sizeHint() const
{
    if (items().isEmpty())
        return {0, 0};
    QLayoutItem* child = items().first();
    const QSize ideal = child->sizeHint();
    const int width = std::min(cap_, ideal.width());
    const int height = child->hasHeightForWidth() ? child->heightForWidth(width) : ideal.height();
    return {width, height};
}

void CappedWidth::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (!items().isEmpty())
        items().first()->setGeometry(rect);
}

} // namespace parlo::ui
