/*
 * Draws the green glow frame and drives its pulse. render composes two blurred strokes of the ring
 * gradient and a sharp white highlight into a cache image at device resolution. The cache is
 * reused until a resize clears it; paintEvent only draws it at the current opacity. A pulsing view
 * starts, on its first show, a looping animation whose value in seconds goes through
 * glowPulseOpacity and repaints only the drawn band.
 */
#include "app/GlowFrameView.h"

#include "ui/design/Blur.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

namespace parlo::app {
namespace {

// The pulse's lowest opacity, the one it starts at.
constexpr qreal dimmedOpacity = 0.45;

// The ring of colours, in the direction of the sweep (clockwise from three o'clock).
const QColor ringColors[] = {QColor::fromRgbF(0.55f, 0.88f, 0.66f), QColor::fromRgbF(0.16f, 0.62f, 0.42f),
                             QColor::fromRgbF(0.6f, 0.9f, 0.72f), QColor::fromRgbF(0.2f, 0.55f, 0.4f),
                             QColor::fromRgbF(0.55f, 0.88f, 0.66f)};

// The first and last colours are equal, so stop 1.0 and stop 0.0 meet at three o'clock with the
// same colour and the ring shows no seam.
QBrush ringBrush(const QRectF& bounds)
{
    // A Qt conical gradient turns counter-clockwise on screen: the stops run backwards.
    QConicalGradient gradient(bounds.center(), 0);
    const int count = int(std::size(ringColors));
    for (int i = 0; i < count; ++i)
        gradient.setColorAt(1.0 - qreal(i) / (count - 1), ringColors[i]);
    return gradient;
}

// The rounded frame stroked inside `bounds` with width `width` (a border stroke).
void strokeFrame(QPainter& painter, const QRectF& bounds, qreal cornerRadius, qreal width, const QBrush& brush)
{
    // Insetting by half the width keeps the whole pen inside bounds. The radius shrinks by the
    // same amount so the curve stays concentric, and it never goes below zero.
    const qreal inset = width / 2;
    const QRectF shape = bounds.adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::max<qreal>(0, cornerRadius - inset);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

// A blurred layer drawn at a reduced resolution (a blur hides the detail lost), so a
// frame around a whole screen costs a few milliseconds.
QImage blurredLayer(QSize deviceSize, qreal devicePixelRatio, qreal blurRadius,
                    const std::function<void(QPainter&)>& draw)
{
    const qreal deviceSigma = blurRadius * devicePixelRatio;
    // The reduction is twice the device sigma, kept between 2 and 8. For example, a blur radius of
    // 4 at ratio 2 gives sigma 8, and 16 clamps to 8. A radius of 0.5 at ratio 1 gives 1, which is
    // raised to 2.
    const qreal reduction = std::clamp<qreal>(deviceSigma / 0.5, 2, 8);
    // Rounding up, with at least one pixel, keeps the layer from becoming empty for a tiny view.
    const QSize size(std::max(1, int(std::ceil(deviceSize.width() / reduction))),
                     std::max(1, int(std::ceil(deviceSize.height() / reduction))));
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps logical coordinates straight onto the reduced layer's pixels.
        painter.scale(devicePixelRatio / reduction, devicePixelRatio / reduction);
        draw(painter);
    }
    // Sigma measured in layer pixels: a device sigma of 8 at reduction 8 blurs by 1.
    ui::gaussianBlur(layer, deviceSigma / reduction);
    return layer;
}

} // namespace

double glowPulseOpacity(double seconds)
{
    const double period = 2 * GlowTimings::pulseHalfPeriod;
    // Negative times count as zero, and fmod folds any time into one 2.2 s period.
    const double t = std::fmod(std::max(0.0, seconds), period);
    // The value rises from 0 to 1 over the first half and falls back over the second; t = 1.65
    // gives (2.2 - 1.65) / 1.1 = 0.5.
    const double way = t <= GlowTimings::pulseHalfPeriod ? t / GlowTimings::pulseHalfPeriod : (period - t) / GlowTimings::pulseHalfPeriod;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(way);
    // Maps the eased 0 to 1 onto 0.45 to 1, so zero seconds gives 0.45.
    return dimmedOpacity + (1 - dimmedOpacity) * eased;
}

GlowFrameView::GlowFrameView(qreal cornerRadius, qreal lineWidth, bool pulsing, int margin, QWidget* parent)
    : QWidget(parent)
    , cornerRadius_(cornerRadius)
    , lineWidth_(lineWidth)
    , pulsing_(pulsing)
    , margin_(margin)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

QRegion GlowFrameView::drawnRegion() const
{
    // The outer stroke and three blur radii of spread on each side.
    const int band = margin_ + int(std::ceil(lineWidth_ * (1 + 3 * 0.8)));
    const QRect inner = rect().adjusted(band, band, -band, -band);
    // A view too small for an inner hole counts as drawn all over.
    return inner.isEmpty() ? QRegion(rect()) : QRegion(rect()).subtracted(inner);
}

QImage GlowFrameView::render()
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    // A cache of the same device size is returned as it is; resizeEvent empties it so that a new
    // size is redrawn.
    if (cache_.size() == deviceSize && !cache_.isNull())
        return cache_;
    cache_ = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    // An empty view yields an empty transparent image and skips all blur work.
    if (deviceSize.isEmpty())
        return cache_;

    const QRectF bounds = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
    const QBrush ring = ringBrush(bounds);
    // The outer blur radius, 0.8 line widths, is the same 0.8 that drawnRegion reserves three
    // times over.
    const QImage outer = blurredLayer(deviceSize, ratio, 0.8 * lineWidth_, [&](QPainter& p) {
        strokeFrame(p, bounds, cornerRadius_, lineWidth_, ring);
    });
    // The core is a narrower stroke under a fixed, smaller blur, so it reads sharper than the
    // outer glow.
    const QImage core = blurredLayer(deviceSize, ratio, 1.5, [&](QPainter& p) {
        strokeFrame(p, bounds, cornerRadius_, 0.45 * lineWidth_, ring);
    });

    QPainter painter(&cache_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipRegion(drawnRegion()); // the middle stays clear: nothing to scale up there
    // Drawing each reduced layer into the full rect scales it back up to the view's size.
    painter.drawImage(QRectF(rect()), outer);
    painter.drawImage(QRectF(rect()), core);
    QColor highlight(Qt::white);
    highlight.setAlphaF(0.55f);
    // The highlight stays at least one pixel wide even for thin frames.
    strokeFrame(painter, bounds, cornerRadius_, std::max<qreal>(0.12 * lineWidth_, 1), highlight);
    return cache_;
}

void GlowFrameView::paintEvent(QPaintEvent* event)
{
    const QImage& frame = render();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Opacity is applied at paint time, so the pulse never redraws the cached strokes.
    painter.setOpacity(opacity_);
    painter.drawImage(QPointF(0, 0), frame);
}

void GlowFrameView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    cache_ = {};
}

void GlowFrameView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pulse_ check keeps a second show from starting another animation.
    if (pulsing_ && !pulse_)
        startPulse();
}

void GlowFrameView::startPulse()
{
    // Set before the first paint so that the first frame already matches the animation's start
    // value.
    opacity_ = glowPulseOpacity(0);
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(2 * GlowTimings::pulseHalfPeriod);
    // Milliseconds for one full period: 2000 × 1.1 = 2200 ms. A loop count of -1 repeats it
    // indefinitely.
    pulse_->setDuration(int(2000 * GlowTimings::pulseHalfPeriod));
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = glowPulseOpacity(value.toDouble());
        // Only the band along the edges is repainted on each step.
        update(drawnRegion());
    });
    pulse_->start();
}

} // namespace parlo::app
