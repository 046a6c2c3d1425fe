/*
 * Maps voice phases to one of three marks and draws the mark in a fixed 12 × 12 widget: a dot in
 * the accent colour or the system red, or an eight-spoke spinner. One timer advances the spinner's
 * step every 80 ms. setPhase, showEvent and hideEvent all go through updateTimer, so the timer
 * runs only while the mark is the spinner and the widget is visible.
 */
#include "ui/design/PhaseIndicator.h"

#include "ui/design/Palette.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace parlo::ui {

namespace {

constexpr int spinnerSize = 12;
constexpr int dotSize = 6;
constexpr int spokes = 8;

} // namespace

// Only idle and recording get their own dot; any other phase falls to the spinner.
PhaseMark phaseMark(VoicePhase phase)
{
    switch (phase) {
    case VoicePhase::idle:
        return PhaseMark::idleDot;
    case VoicePhase::recording:
        return PhaseMark::recordingDot;
    default:
        return PhaseMark::spinner;
    }
}

QColor systemRed(platform::ColorScheme scheme)
{
    // Two fixed reds, one for the dark scheme and one for every other scheme.
    return scheme == platform::ColorScheme::dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xff, 0x3b, 0x30);
}

PhaseIndicator::PhaseIndicator(QWidget* parent)
    : QWidget(parent)
    , turn_(new QTimer(this))
{
    setFixedSize(spinnerSize, spinnerSize);
    turn_->setInterval(80);
    connect(turn_, &QTimer::timeout, this, [this] {
        // Eight steps make one full turn, 640 ms at 80 ms each.
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void PhaseIndicator::setPhase(VoicePhase phase)
{
    const PhaseMark mark = phaseMark(phase);
    // Phases that share a mark change nothing, so moving between two spinner phases keeps the
    // spinner turning without a restart or a jump.
    if (mark == mark_)
        return;
    mark_ = mark;
    updateTimer();
    update();
}

QSize PhaseIndicator::sizeHint() const
{
    return {spinnerSize, spinnerSize};
}

void PhaseIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void PhaseIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void PhaseIndicator::updateTimer()
{
    if (mark_ == PhaseMark::spinner && isVisible())
        turn_->start();
    else
        turn_->stop();
}

void PhaseIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (mark_ != PhaseMark::spinner) {
        const QColor colour = mark_ == PhaseMark::recordingDot ? systemRed(schemeOf(palette()))
                                                               : paletteColor(PaletteColor::accent, *this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, dotSize / 2.0, dotSize / 2.0);
        return;
    }
    const QColor ink = paletteColor(PaletteColor::secondaryText, *this);
    for (int i = 0; i < spokes; ++i) {
        QColor colour = ink;
        // Spoke i gets alpha 0.25 + 0.75 × ((i − step) mod 8) / 7. At step 0, spoke 0 is faintest
        // (0.25) and spoke 7 brightest (1.0); each step moves the bright head one spoke on,
        // leaving a fading tail behind it.
        colour.setAlphaF(0.25 + 0.75 * ((i + spokes - step_) % spokes) / double(spokes - 1));
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * std::numbers::pi * i / spokes;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Each spoke runs from 2.8 to 5.4 pixels out from the centre, so it stays inside the
        // widget's 6-pixel half-width.
        painter.drawLine(centre + direction * 2.8, centre + direction * 5.4);
    }
}

} // namespace parlo::ui
