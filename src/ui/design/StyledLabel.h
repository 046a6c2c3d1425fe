#pragma once

#include "ui/design/Palette.h"

#include <QLabel>

namespace parlo::ui {

// A label in one of the named colours that follows the light and dark looks. Its text
// is always plain: names and words from files are never read as markup.
class StyledLabel : public QLabel {
    Q_OBJECT

public:
    StyledLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent = nullptr);

    PaletteColor color() const { return color_; }
    void setColor(PaletteColor color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    PaletteColor color_;
};

// A styled label that wraps onto as many lines as its text needs.
StyledLabel* wrappingLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent = nullptr);

} // namespace parlo::ui
