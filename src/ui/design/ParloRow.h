#pragma once

#include <QWidget>

class QLabel;

namespace parlo::ui {

// A settings row: a title (and optionally a detail that wraps onto further lines) on
// the leading side, taking the width left over, and a control at the trailing side.
class ParloRow : public QWidget {
    Q_OBJECT

public:
    ParloRow(const QString& title, const QString& detail, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Nothing when the row was made without a detail.
    QLabel* detailLabel() const { return detail_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QLabel* title_;
    QLabel* detail_ = nullptr;
};

} // namespace parlo::ui
