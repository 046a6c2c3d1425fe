#pragma once

#include "app/HUDVisualRules.h"
#include "core/DelayedCall.h"
#include "ui/hud/RecordingHUDState.h"

#include <QObject>
#include <QPointer>

class QScreen;
class QWidget;

namespace parlo::ui {
class HUDPresentation;
class RecordingHUD;
} // namespace parlo::ui

namespace parlo::app {

// The floating panel that hosts the recording HUD near the bottom of the screen under
// the pointer: frameless, above other windows, never activated, never focused, and
// clicks pass through it. It is the only writer of the HUD presentation: shown while a
// session works, it lingers 1.5 s after a dictation that produced text, and leaves the
// screen 0.45 s after it is hidden (the card fades meanwhile). On a desktop without
// compositing it clips itself to the card, whose transparent surroundings would
// otherwise show black.
//
// Contract: main thread only.
class HUDPanel : public QObject {
    Q_OBJECT

public:
    static constexpr double lingerSeconds = 1.5;
    static constexpr double orderOutDelaySeconds = 0.45;

    explicit HUDPanel(ui::HUDPresentation& presentation, QObject* parent = nullptr);
    ~HUDPanel() override;

    QWidget* window() const { return window_; }
    ui::RecordingHUD* view() const { return view_; }

    // The model's values the view shows; the presentation's flags are filled in here.
    void setContent(const ui::RecordingHUDState& state);

    // The HUD's part of the visual update, from the model's values (the previous phase
    // and the pending linger are this panel's own): shows, lingers or hides, then
    // remembers the phase.
    void update(VoicePhase phase, bool hudShowsText, bool isCancelling, const QString& transcript,
                const QString& busyNotice, bool preparesModelOnly = false);

    // Moves the panel to the bottom centre of the screen under the pointer.
    void placeHUD();
    void showHUD();
    void hideHUD();
    void orderOutHUD();
    void endHUDLinger();

    bool lingerPending() const { return linger_.isPending(); }
    bool orderOutPending() const { return orderOut_.isPending(); }
    VoicePhase lastPhase() const { return lastPhase_; }

private:
    void refreshView();
    void refreshMask();

    ui::HUDPresentation& presentation_;
    QPointer<QWidget> window_;
    ui::RecordingHUD* view_ = nullptr;
    ui::RecordingHUDState content_;
    VoicePhase lastPhase_ = VoicePhase::idle;
    core::DelayedCall linger_;
    core::DelayedCall orderOut_;
    bool clipsToCard_ = false;
    QRect maskedCard_;
};

// The screen under the pointer, else the primary screen, else the first; null when
// there is none.
QScreen* screenUnderPointer();

} // namespace parlo::app
