/*
 * A widget that owns a `StreamingText` state, forwards its setters to it, and sizes and paints
 * itself from the state's shown string (not its target) through `StreamingTextPainter`. Each
 * `changed` from the state triggers both a geometry update and a repaint.
 */
#include "ui/shared/StreamingTextView.h"

#include "ui/shared/StreamingText.h"
#include "ui/shared/StreamingTextPainter.h"

#include <QPainter>

#include <cmath>

namespace parlo::ui {

StreamingTextView::StreamingTextView(const QString& text, bool working, qsizetype progress, const QFont& font,
                                     int lineLimit, QWidget* parent)
    : QWidget(parent)
    , state_(new StreamingText(text, working, progress, this))
    , lineLimit_(lineLimit)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(state_, &StreamingText::changed, this, [this] {
        // The shown text grows during a reveal, so the size hint changes along with the picture.
        updateGeometry();
        update();
    });
}

void StreamingTextView::setText(const QString& text)
{
    state_->setText(text);
}

void StreamingTextView::setWorking(bool working)
{
    state_->setWorking(working);
}

void StreamingTextView::setProgress(qsizetype progress)
{
    state_->setProgress(progress);
}

void StreamingTextView::setAnimationsEnabled(bool enabled)
{
    state_->setAnimationsEnabled(enabled);
}

QSize StreamingTextView::sizeHint() const
{
    const qreal ideal = StreamingTextPainter::idealWidth(state_->shown(), font());
    // The preferred size uses the text's one-line width, raised to at least 1 so that an empty
    // text does not lay out at zero width.
    return StreamingTextPainter::size(state_->shown(), font(), std::max<qreal>(ideal, 1), lineLimit_).toSize();
}

int StreamingTextView::heightForWidth(int width) const
{
    // Height at the given width after head truncation, so it never exceeds `lineLimit_` lines.
    return int(std::ceil(StreamingTextPainter::size(state_->shown(), font(), width, lineLimit_).height()));
}

void StreamingTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn from the widget's corner at its full width, in the palette's window text colour, with
    // the state's current front and blur.
    StreamingTextPainter::paint(painter, QPointF(0, 0), state_->shown(), font(), width(), lineLimit_,
        palette().color(QPalette::WindowText), state_->reached(), state_->depth());
}

} // namespace parlo::ui
