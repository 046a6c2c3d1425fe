#pragma once

#include <QFrame>

class QVBoxLayout;

namespace parlo::ui {

// A rounded card on the field colour with a hairline border; its items stack
// vertically at its leading edge and it fills the width offered.
class ParloCard : public QFrame {
    Q_OBJECT

public:
    explicit ParloCard(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    QVBoxLayout* contentLayout() const { return layout_; }
    // Smaller panels built on the card use a tighter corner.
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    qreal cornerRadius_;
};

} // namespace parlo::ui
