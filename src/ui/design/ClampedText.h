#pragma once

#include "ui/design/Palette.h"

#include <QWidget>

namespace parlo::ui {

// Plain text wrapped to the view's width and cut after a number of lines with "…" at
// the end, drawn with its own text layout. When selectable, the user can select the
// shown text with the mouse (or all of it) and copy it. Main thread only.
class ClampedText : public QWidget {
    Q_OBJECT

public:
    ClampedText(int lineLimit, PaletteColor color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(PaletteColor color);
    void setSelectable(bool selectable);
    // When cut, hovering shows the whole text as a tool tip.
    void setFullTextOnHover(bool on) { fullTextOnHover_ = on; }
    // The tool tip hovering shows now: the whole text while it is cut, else nothing.
    QString hoverText() const;

    // The text as drawn at the current width (the beginning and "…" when cut).
    QString displayedText() const;
    bool isTruncated() const;

    // The selected part of the shown text, with line feeds for line breaks.
    QString selectedText() const;
    void selectAll();
    void copy() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shown {
        int width = -1;
        QString displayed; // as a layout string
        bool truncated = false;
        qreal height = 0;
    };

    const Shown& shownAt(int width) const;
    int positionAt(const QPoint& point) const;

    QString text_;
    int lineLimit_;
    PaletteColor color_;
    bool selectable_ = false;
    bool fullTextOnHover_ = false;
    int anchor_ = 0;
    int position_ = 0;
    mutable Shown shown_;
};

} // namespace parlo::ui
