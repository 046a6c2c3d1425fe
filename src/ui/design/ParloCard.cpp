#include "ui/design/ParloCard.h"

#include "ui/design/DesignMetrics.h"
#include "ui/design/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace parlo::ui {

ParloCard::ParloCard(QWidget* parent)
    : QFrame(parent)
    , layout_(new QVBoxLayout(this))
    , cornerRadius_(CardMetrics::cornerRadius)
{
    layout_->setSpacing(CardMetrics::spacing);
    layout_->setContentsMargins(CardMetrics::padding, CardMetrics::padding, CardMetrics::padding, CardMetrics::padding);
    layout_->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ParloCard::addWidget(QWidget* widget)
{
    // Items take the card's width; one that cannot grow stays at the leading edge.
    layout_->addWidget(widget);
}

void ParloCard::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void ParloCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked inside the edge: inset by half its width.
    const qreal inset = CardMetrics::borderWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    painter.fillPath(path, paletteColor(PaletteColor::field, *this));
    painter.setPen(QPen(paletteColor(PaletteColor::hairline, *this), CardMetrics::borderWidth));
    painter.drawPath(path);
}

} // namespace parlo::ui
