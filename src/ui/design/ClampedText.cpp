/*
 * Shows text wrapped to the widget's width and cut after lineLimit_ lines. The cut string and its
 * height are cached per width in shown_, so heightForWidth, painting, hit testing and copying all
 * read one computation. A selection is a pair of offsets, anchor_ and position_, into that
 * displayed string. Mouse presses and drags set them, keys and the context menu copy or select
 * all, and paintEvent highlights the range. Changing the text, font or width resets the cache or
 * the selection, so offsets never point into another string.
 */
#include "ui/design/ClampedText.h"

#include "ui/design/Labels.h"
#include "ui/design/TextLines.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace parlo::ui {

ClampedText::ClampedText(int lineLimit, PaletteColor color, QWidget* parent)
    : QWidget(parent)
    , lineLimit_(lineLimit)
    , color_(color)
{
    // Height follows width, so layouts call heightForWidth to give wrapped text the rows it needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text)
{
    // Skipping an equal text keeps the cache and the user's selection.
    if (text == text_)
        return;
    text_ = text;
    // A default Shown has width −1, which no real width matches, so the next shownAt lays the new
    // text out again.
    shown_ = {};
    anchor_ = position_ = 0;
    updateGeometry();
    update();
}

void ClampedText::setColor(PaletteColor color)
{
    color_ = color;
    update();
}

void ClampedText::setSelectable(bool selectable)
{
    selectable_ = selectable;
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    // Offsets are dropped so no stale highlight is drawn once selection is off.
    if (!selectable)
        anchor_ = position_ = 0;
    update();
}

const ClampedText::Shown& ClampedText::shownAt(int width) const
{
    // Repeated calls at one width reuse the cache; asking at a new width rebuilds it.
    if (shown_.width == width)
        return shown_;
    // Widths are raised to at least 1, so a widget not yet sized (width 0) still gets a result.
    const TextLines::TailTruncation truncation
        = TextLines::truncateTail(text_, font(), std::max(width, 1), lineLimit_);
    shown_.width = width;
    shown_.displayed = TextLines::layoutString(truncation.displayed);
    shown_.truncated = truncation.truncated;
    QTextLayout layout(shown_.displayed, font());
    shown_.height = TextLines::layOut(layout, std::max(width, 1));
    return shown_;
}

QString ClampedText::displayedText() const
{
    QString displayed = shownAt(width()).displayed;
    // LineSeparator and '\n' are one character each, so offsets into the layout string stay valid
    // in the returned text.
    return displayed.replace(QChar::LineSeparator, u'\n');
}

bool ClampedText::isTruncated() const
{
    return shownAt(width()).truncated;
}

QString ClampedText::selectedText() const
{
    const int from = std::min(anchor_, position_);
    const int to = std::max(anchor_, position_);
    return displayedText().mid(from, to - from);
}

void ClampedText::selectAll()
{
    if (!selectable_)
        return;
    anchor_ = 0;
    position_ = int(shownAt(width()).displayed.size());
    update();
}

void ClampedText::copy() const
{
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

int ClampedText::heightForWidth(int width) const
{
    if (text_.isEmpty())
        return 0;
    // Rounded up so the last line is never clipped: a height of 33.2 gives 34.
    return int(std::ceil(shownAt(width).height));
}

QSize ClampedText::sizeHint() const
{
    // The width comes from the surrounding layout; wide enough for a short line.
    const int width = this->width() > 0 ? this->width() : 200;
    // Width is the text's natural advance up to 200: a 350-pixel text hints 200, a 60-pixel text
    // hints 60. Height is measured at the current width, or at 200 before the widget has one.
    return {std::min(200, fontMetrics().horizontalAdvance(text_)), heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const
{
    // No minimum width, so the parent may narrow it freely; one line high so a non-empty text
    // never collapses.
    return {0, text_.isEmpty() ? 0 : fontMetrics().height()};
}

void ClampedText::paintEvent(QPaintEvent*)
{
    const Shown& shown = shownAt(width());
    // The layout is rebuilt on each paint; only the string and its height are cached.
    QTextLayout layout(shown.displayed, font());
    TextLines::layOut(layout, std::max(width(), 1));

    QList<QTextLayout::FormatRange> selections;
    const QColor textColour = paletteColor(color_, *this);
    if (anchor_ != position_) {
        QTextLayout::FormatRange range;
        range.start = std::min(anchor_, position_);
        range.length = std::abs(anchor_ - position_);
        range.format.setBackground(paletteColor(PaletteColor::selection, *this));
        // Selected text keeps the normal text colour over the selection background.
        range.format.setForeground(textColour);
        selections.append(range);
    }
    QPainter painter(this);
    painter.setPen(textColour);
    layout.draw(&painter, QPointF(0, 0), selections);
}

int ClampedText::positionAt(const QPoint& point) const
{
    const Shown& shown = shownAt(width());
    QTextLayout layout(shown.displayed, font());
    TextLines::layOut(layout, std::max(width(), 1));
    if (layout.lineCount() == 0)
        return 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The first line whose bottom lies below the point wins. A point below all lines falls to
        // the last line, so dragging past the end selects to it.
        if (point.y() < line.y() + line.height() || i == layout.lineCount() - 1)
            return line.xToCursor(point.x());
    }
    return 0;
}

void ClampedText::mousePressEvent(QMouseEvent* event)
{
    if (!selectable_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press collapses the selection to one point; dragging then moves position_ away from it.
    anchor_ = position_ = positionAt(event->position().toPoint());
    update();
}

void ClampedText::mouseMoveEvent(QMouseEvent* event)
{
    if (!selectable_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    position_ = positionAt(event->position().toPoint());
    update();
}

void ClampedText::keyPressEvent(QKeyEvent* event)
{
    if (selectable_ && event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (selectable_ && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClampedText::contextMenuEvent(QContextMenuEvent* event)
{
    if (!selectable_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("コピー"), this, &ClampedText::copy);
    // Copy is greyed out while nothing is selected.
    copyAction->setEnabled(anchor_ != position_);
    menu.addAction(QStringLiteral("すべてを選択"), this, &ClampedText::selectAll);
    menu.exec(event->globalPos());
}

QString ClampedText::hoverText() const
{
    return fullTextOnHover_ && isTruncated() ? text_ : QString();
}

bool ClampedText::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && fullTextOnHover_) {
        const QString text = hoverText();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainToolTip(text), this);
        // Handled either way so QWidget's own tool tip never appears; while the text is not cut,
        // any shown tip is hidden.
        return true;
    }
    return QWidget::event(event);
}

void ClampedText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // A new font changes line breaks and heights, so the cached result is discarded.
        shown_ = {};
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void ClampedText::resizeEvent(QResizeEvent* event)
{
    // A different width shows other lines: a selection would no longer mean the same.
    anchor_ = position_ = 0;
    QWidget::resizeEvent(event);
}

} // namespace parlo::ui
