#pragma once

#include "ui/design/Palette.h"
#include "ui/design/Symbols.h"

#include <QIcon>
#include <QWidget>

namespace parlo::ui {

// One of the program's symbols at a fixed size in a named colour that follows the
// light and dark looks. Decorative: it takes no focus and no clicks, and has no
// accessible name of its own.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    SymbolView(Symbol symbol, int size, PaletteColor color, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    PaletteColor color() const { return color_; }
    void setColor(PaletteColor color);
    void setSymbol(Symbol symbol, PaletteColor color);
    // Draws in this colour instead of a named one (the system red of a recording).
    void setCustomColor(const QColor& color);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    int size_;
    PaletteColor color_;
    QColor custom_;
};

// A button icon of the symbol in `color`, drawn for the device pixel ratio of the screen.
QIcon symbolIcon(Symbol symbol, const QColor& color, int size = 14);

} // namespace parlo::ui
