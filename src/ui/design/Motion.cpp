/*
 * Provides easing curves and a number that animates towards a target. AnimatedNumber keeps value_
 * and target_ and emits changed on every step of the animation and on every jump. When animations
 * are off or the duration is zero, it jumps straight to the target.
 */
#include "ui/design/Motion.h"

#include <QPointF>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace parlo::ui {

namespace {

qreal criticallyDamped(qreal progress)
{
    const qreal x = 2 * std::numbers::pi * progress;
    // Ends exactly at 1 so the animation settles without a jump.
    return progress >= 1 ? 1 : 1 - (1 + x) * std::exp(-x);
}

} // namespace

QEasingCurve Motion::spring()
{
    QEasingCurve curve;
    curve.setCustomType(criticallyDamped);
    return curve;
}

QEasingCurve Motion::easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve Motion::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

AnimatedNumber::AnimatedNumber(qreal initial, QObject* parent)
    : QObject(parent)
    , animation_(new QVariantAnimation(this))
    , value_(initial)
    , target_(initial)
{
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        value_ = value.toReal();
        emit changed();
    });
}

bool AnimatedNumber::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void AnimatedNumber::setAnimationsEnabled(bool enabled)
{
    animationsEnabled_ = enabled;
    // Switching animations off mid-run jumps to the target instead of leaving the number stranded.
    if (!enabled && isAnimating())
        set(target_);
}

void AnimatedNumber::set(qreal value)
{
    animation_->stop();
    target_ = value;
    // No signal when the value already equals the target.
    if (value_ == value)
        return;
    value_ = value;
    emit changed();
}

void AnimatedNumber::animateTo(qreal target, qreal seconds, const QEasingCurve& curve)
{
    if (!animationsEnabled_ || seconds <= 0) {
        set(target);
        return;
    }
    // A repeat call for the running target is ignored, so the animation is not restarted with a
    // fresh duration from the current point.
    if (target == target_ && isAnimating())
        return;
    animation_->stop();
    target_ = target;
    if (value_ == target)
        return;
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    // Milliseconds, at least 1: 0.0004 seconds rounds to 0 and becomes 1.
    animation_->setDuration(qMax(1, qRound(seconds * 1000)));
    animation_->setEasingCurve(curve);
    animation_->start();
}

} // namespace parlo::ui
