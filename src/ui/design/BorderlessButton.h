#pragma once

#include <QPushButton>

namespace parlo::ui {

// A button drawn as its title alone, in the accent colour (faded when disabled), in
// the caption font unless given another.
class BorderlessButton : public QPushButton {
    Q_OBJECT

public:
    explicit BorderlessButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlo::ui
