/*
 * Shows plain text in a child QTextEdit that is read-only, frameless and without scroll bars, so
 * the outer widget must be given the full height the text needs. setContent rebuilds the document
 * only when text, font or spacing differ, and resets a one-entry cache of the last measured width
 * and height. fittingHeight fills that cache and backs both heightForWidth and sizeHint. Colours
 * come from named palette colours and are reapplied on each palette change.
 */
#include "ui/design/SelectableText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace parlo::ui {

SelectableText::SelectableText(const QFont& font, qreal lineSpacing, PaletteColor color, QWidget* parent)
    : QWidget(parent)
    , view_(new QTextEdit(this))
    , font_(font)
    , lineSpacing_(lineSpacing)
    , color_(color)
{
    view_->setObjectName(QStringLiteral("selectableTextView"));
    view_->setReadOnly(true);
    view_->setAcceptRichText(false);
    view_->setUndoRedoEnabled(false);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With no viewport fill and a transparent Base colour, whatever lies behind the widget shows
    // through.
    view_->viewport()->setAutoFillBackground(false);
    view_->document()->setDocumentMargin(0);
    view_->setFont(font);
    // Focus given to this widget passes to the text view, so keyboard selection works.
    setFocusProxy(view_);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The constructor leaves the document empty. Because applied_ stays false, the first
    // setContent always builds the document, even for empty text in the same font.
    applyColours();
}

void SelectableText::setContent(const QString& text, const QFont& font, qreal lineSpacing)
{
    if (applied_ && text == text_ && font == font_ && lineSpacing == lineSpacing_)
        return;
    text_ = text;
    font_ = font;
    lineSpacing_ = lineSpacing;
    applied_ = true;

    QTextDocument* document = view_->document();
    view_->setFont(font);
    document->setDefaultFont(font);
    document->clear();
    QTextCursor cursor(document);
    QTextBlockFormat block;
    // LineDistanceHeight adds lineSpacing pixels between lines, on top of the font's own line
    // height.
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    cursor.insertText(text); // every line starts a block with the same spacing
    // A fresh cursor at the start drops any selection left over from the old text.
    view_->setTextCursor(QTextCursor(document));
    // The cached height belongs to the old text.
    measured_.reset();
    // Makes the layout ask heightForWidth again.
    updateGeometry();
}

void SelectableText::setColor(PaletteColor color)
{
    color_ = color;
    applyColours();
}

QString SelectableText::selectedText() const
{
    // Paragraph breaks come back as U+2029; copying gives line feeds.
    return view_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

std::optional<int> SelectableText::fittingHeight(int width) const
{
    if (width <= 0)
        return std::nullopt;
    if (measured_ && measured_->first == width)
        return measured_->second;
    // Measures a clone, so setting a text width never disturbs the layout of the shown document.
    std::unique_ptr<QTextDocument> copy(view_->document()->clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    // Rounded up so the last line is never clipped: a layout height of 41.3 becomes 42.
    const int height = int(std::ceil(copy->documentLayout()->documentSize().height()));
    // Only one width is kept; asking for a different width measures again and replaces the entry.
    measured_ = std::pair(width, height);
    return height;
}

int SelectableText::heightForWidth(int width) const
{
    // A result of -1 tells the layout there is no height preference for a width of 0 or less.
    return fittingHeight(width).value_or(-1);
}

QSize SelectableText::sizeHint() const
{
    const int lineHeight = QFontMetrics(font_).lineSpacing();
    // Before the widget has a width, fittingHeight gives nothing and the hint falls back to one
    // line of the font.
    return {0, fittingHeight(width()).value_or(lineHeight)};
}

QSize SelectableText::minimumSizeHint() const
{
    // A zero minimum lets the layout squeeze the widget; its height comes from heightForWidth.
    return {0, 0};
}

void SelectableText::resizeEvent(QResizeEvent* event)
{
    // No layout holds the view, so it is sized here to fill the widget.
    view_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void SelectableText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void SelectableText::applyColours()
{
    const QColor text = paletteColor(color_, *this);
    QPalette palette = view_->palette();
    // The colours are set in all three groups so the text looks the same in an inactive window or
    // when disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::HighlightedText, text); // selected text keeps its colour
        palette.setColor(group, QPalette::Highlight, paletteColor(PaletteColor::selection, *this));
        palette.setColor(group, QPalette::Base, Qt::transparent);
    }
    view_->setPalette(palette);
}

} // namespace parlo::ui
