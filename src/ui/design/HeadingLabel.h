#pragma once

#include "ui/design/StyledLabel.h"

namespace parlo::ui {

// A styled label that assistive technology reads as a heading (a page or step title).
class HeadingLabel : public StyledLabel {
    Q_OBJECT

public:
    HeadingLabel(const QString& text, const QFont& font, PaletteColor color, QWidget* parent = nullptr);
};

} // namespace parlo::ui
