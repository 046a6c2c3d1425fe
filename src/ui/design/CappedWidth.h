#pragma once

#include "ui/design/ItemListLayout.h"

namespace parlo::ui {

// Holds one item at its ideal width (its size hint), but never wider than `cap`, and
// as high as the item is at that width: text wraps at the cap and a short text keeps
// its own width, whatever width the parent offers. Further items are ignored.
class CappedWidth : public ItemListLayout {
    Q_OBJECT

public:
    explicit CappedWidth(int cap, QWidget* parent = nullptr);

    int cap() const { return cap_; }

    // The same at any width offered.
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    void setGeometry(const QRect& rect) override;

private:
    int cap_;
};

} // namespace parlo::ui
