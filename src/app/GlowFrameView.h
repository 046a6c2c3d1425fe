#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class QVariantAnimation;

namespace parlo::app {

// The timings of the glow marks, in seconds.
namespace GlowTimings {
inline constexpr double windowFadeIn = 0.2;
inline constexpr double windowShown = 1.2; // from the show to the start of the fade-out
inline constexpr double windowFadeOut = 0.45;
inline constexpr double screenFadeIn = 0.35;
inline constexpr double screenFadeOut = 0.4;
inline constexpr double pulseHalfPeriod = 1.1; // one way of the screen marks' breathing
} // namespace GlowTimings

// The opacity of a pulsing glow `seconds` after it appeared: it eases in and out between
// 0.45 and 1, one way every 1.1 s, starting at 0.45.
double glowPulseOpacity(double seconds);

// A glowing rounded frame along the edges of the view, inside `margin`: a soft outer
// stroke of `lineWidth`, a sharper core line and a thin white highlight, coloured by a
// ring of greens that closes without a seam. A pulsing frame breathes between 45 %
// and full opacity. The strokes are drawn once per size and then only composed.
class GlowFrameView : public QWidget {
    Q_OBJECT

public:
    GlowFrameView(qreal cornerRadius, qreal lineWidth, bool pulsing, int margin, QWidget* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    qreal lineWidth() const { return lineWidth_; }
    bool isPulsing() const { return pulsing_; }
    // The opacity the strokes are drawn with now.
    qreal stackOpacity() const { return opacity_; }
    // Where anything is drawn: a band along the edges.
    QRegion drawnRegion() const;

    // The frame as drawn, for tests and screenshots.
    QImage render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startPulse();

    qreal cornerRadius_;
    qreal lineWidth_;
    bool pulsing_;
    int margin_;
    qreal opacity_ = 1;
    QImage cache_;
    QVariantAnimation* pulse_ = nullptr;
};

} // namespace parlo::app
