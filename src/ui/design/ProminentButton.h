#pragma once

#include <QPushButton>

namespace parlo::ui {

// A push button that can be drawn as the suggested action: filled with the prominent
// tint and labelled in the on-accent colour, in either look. Not prominent, it is an
// ordinary push button.
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString& title, bool prominent = false, QWidget* parent = nullptr);

    bool isProminent() const { return prominent_; }
    void setProminent(bool prominent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    bool prominent_;
};

} // namespace parlo::ui
