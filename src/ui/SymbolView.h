#pragma once

#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QWidget>

namespace parlo::ui {

// One of the program's symbols at a fixed size in a named colour that follows the
// light and dark looks. Decorative: it takes no focus and no clicks.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    SymbolView(Symbol symbol, PaletteColor color, int size, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    PaletteColor color() const { return color_; }
    void setColor(PaletteColor color);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    PaletteColor color_;
    int size_;
};

} // namespace parlo::ui
