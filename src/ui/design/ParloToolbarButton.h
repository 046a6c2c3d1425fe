#pragma once

#include "ui/design/Symbols.h"

#include <optional>

#include <QPushButton>

namespace parlo::ui {

// The toolbar and action button: a rounded label on the accent (prominent) or canvas
// colour, 32 pixels high, without border, hover look or press animation.
class ParloToolbarButton : public QPushButton {
    Q_OBJECT

public:
    explicit ParloToolbarButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);

    bool isProminent() const { return prominent_; }
    void setProminent(bool prominent);
    // A symbol drawn before the title, in the title's colour; nothing for none.
    void setSymbol(std::optional<Symbol> symbol);
    std::optional<Symbol> symbol() const { return symbol_; }
    // The opacity the button is drawn with now.
    qreal drawingOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool prominent_;
    std::optional<Symbol> symbol_;
};

} // namespace parlo::ui
