#pragma once

#include <QScrollArea>

namespace parlo::ui {

// A frameless vertical scroll area as tall as its content (measured at the width it is
// given), between its minimum and maximum heights; content beyond the maximum scrolls.
// The content should be a widget whose height follows its width (a layout of wrapping
// text). Its background is left to the widgets behind it.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    // Shows `content`, drawn over whatever lies behind the area (a scroll area would
    // otherwise fill the content's background).
    void setContent(QWidget* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace parlo::ui
