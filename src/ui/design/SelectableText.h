#pragma once

#include "ui/design/Palette.h"

#include <QFont>
#include <QWidget>

#include <optional>

class QTextEdit;

namespace parlo::ui {

// A read-only block of plain text that can be selected and copied, in a given font,
// extra line spacing and named colour, wrapping to the width it is given with no inset
// and reporting the height its lines need. Rewriting it with unchanged text, font and
// spacing does nothing, so a selection survives redraws of the screen around it.
// Main thread only.
class SelectableText : public QWidget {
    Q_OBJECT

public:
    SelectableText(const QFont& font, qreal lineSpacing, PaletteColor color, QWidget* parent = nullptr);

    // Shows `text` (never interpreted as markup); does nothing when text, font and line
    // spacing equal what is shown. Replacing the text clears the selection.
    void setContent(const QString& text, const QFont& font, qreal lineSpacing);
    void setText(const QString& text) { setContent(text, font_, lineSpacing_); }
    void setColor(PaletteColor color);

    QString text() const { return text_; }
    // The selected part, as it would be copied.
    QString selectedText() const;
    QTextEdit* textView() const { return view_; }

    // The height of all lines wrapped at `width`, rounded up; nothing for a width of 0 or
    // less (the layout decides then).
    std::optional<int> fittingHeight(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QTextEdit* view_;
    QString text_;
    QFont font_;
    qreal lineSpacing_;
    bool applied_ = false;
    PaletteColor color_;
    mutable std::optional<std::pair<int, int>> measured_; // width, height
};

} // namespace parlo::ui
