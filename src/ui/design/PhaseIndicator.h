#pragma once

#include "platform/desktop/ColorSchemeProbe.h"
#include "session/VoicePhase.h"

#include <QWidget>

class QTimer;

namespace parlo::ui {

// The small mark beside a status line: a green dot while idle, a red dot while
// recording, a spinner in every other phase.
enum class PhaseMark {
    idleDot,
    recordingDot,
    spinner,
};

PhaseMark phaseMark(VoicePhase phase);

// The platform's standard red, in the light or dark look.
QColor systemRed(platform::ColorScheme scheme);

// Draws the phase mark: a 6 × 6 dot, or a small turning spinner (which only turns while
// it is shown).
class PhaseIndicator : public QWidget {
    Q_OBJECT

public:
    explicit PhaseIndicator(QWidget* parent = nullptr);

    void setPhase(VoicePhase phase);
    PhaseMark mark() const { return mark_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    PhaseMark mark_ = PhaseMark::idleDot;
    QTimer* turn_;
    int step_ = 0;
};

} // namespace parlo::ui
