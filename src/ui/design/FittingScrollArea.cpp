/*
 * Sizes a scroll area to its content's height at the current viewport width, clamped to the area's
 * own height limits. Every resize calls updateGeometry, so the parent layout asks for the height
 * again at the new width.
 */
#include "ui/design/FittingScrollArea.h"

#include <algorithm>

namespace parlo::ui {

FittingScrollArea::FittingScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport's width, which is what lets wrapping text reflow;
    // there is no horizontal scrolling.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // As tall as the content, not as tall as the space around it allows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittingScrollArea::setContent(QWidget* content)
{
    setWidget(content);
    content->setAutoFillBackground(false);
}

QSize FittingScrollArea::sizeHint() const
{
    QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // Before the viewport has a width, the content's own hinted width stands in for measuring.
    const int width = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // Height includes both frame edges and is clamped: content 900 high with a maximum of 400
    // hints 400 and scrolls.
    return {content->sizeHint().width(), std::clamp(height + 2 * frameWidth(), minimumHeight(), maximumHeight())};
}

QSize FittingScrollArea::minimumSizeHint() const
{
    return {0, minimumHeight()};
}

void FittingScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateGeometry(); // the content's height depends on the width
}

} // namespace parlo::ui
