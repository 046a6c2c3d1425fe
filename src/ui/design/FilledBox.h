#pragma once

#include "ui/design/Palette.h"

#include <QWidget>

namespace parlo::ui {

// A container drawn as a rounded rectangle filled with a named colour at an opacity,
// optionally with a hairline border inside its edge; it follows the light and dark
// looks. Its children are laid out by the layout the owner gives it.
class FilledBox : public QWidget {
    Q_OBJECT

public:
    FilledBox(PaletteColor fill, qreal opacity, qreal cornerRadius, bool hairline, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteColor fill_;
    qreal opacity_;
    qreal cornerRadius_;
    bool hairline_;
};

} // namespace parlo::ui
