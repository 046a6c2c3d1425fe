#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;

// Timing curves and an animated number for the custom-drawn views.
namespace parlo::ui {

namespace Motion {
// A critically damped spring (damping 1) whose duration is its response:
// 1 − (1 + 2πu)·e^(−2πu).
QEasingCurve spring();
// Ease-out: the cubic Bézier (0, 0) (0.58, 1).
QEasingCurve easeOut();
// Ease-in-out: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInOut();
} // namespace Motion

// A number that moves to new targets over a duration, or jumps there when animations
// are off. `changed` follows every step. Main thread only.
class AnimatedNumber : public QObject {
    Q_OBJECT

public:
    explicit AnimatedNumber(qreal initial = 0, QObject* parent = nullptr);

    qreal value() const { return value_; }
    // Where the number is heading (its value once no animation runs).
    qreal target() const { return target_; }
    bool isAnimating() const;

    void setAnimationsEnabled(bool enabled);
    // Jumps to `value`, ending any animation.
    void set(qreal value);
    // Moves to `target` over `seconds` along `curve` from wherever it is now.
    void animateTo(qreal target, qreal seconds, const QEasingCurve& curve);

signals:
    void changed();

private:
    QVariantAnimation* animation_;
    qreal value_;
    qreal target_;
    bool animationsEnabled_ = true;
};

} // namespace parlo::ui
