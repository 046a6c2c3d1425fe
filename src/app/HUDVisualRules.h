#pragma once

#include "session/VoicePhase.h"

#include <QRect>
#include <QString>

// Where the recording HUD panel goes and whether it shows, lingers or hides, decided
// from plain values of the model.
namespace parlo::app {

inline constexpr QSize hudPanelSize{680, 150};
// Points between the bottom of the screen's visible area and the panel.
inline constexpr int hudBottomMargin = 24;

// The panel's frame on a screen with this visible area (top-left origin): centred
// horizontally (halves rounded away from zero) and 24 points above the bottom.
QRect hudFrame(const QRect& visibleFrame);

struct HUDVisualInputs {
    VoicePhase phase = VoicePhase::idle;
    VoicePhase previousPhase = VoicePhase::idle; // at the previous visual update
    bool hudShowsText = true;
    bool isCancelling = false;
    QString transcript;
    QString busyNotice;
    bool lingerPending = false;
    // The phase is preparing a recogniser, not a recording (nothing for the HUD).
    bool preparesModelOnly = false;
};

enum class HUDVisualAction {
    show, // any working phase: cancel a linger and show
    linger, // a dictation just ended with text: show its outcome for a moment
    hide,
    keep, // a linger is pending: leave the HUD as it is
};

// Idle right after finishing, polishing or inserting with text to show lingers; idle
// with a busy notice (a start that failed) shows it; any other idle hides unless a
// linger is pending; a translation without a busy notice and a recogniser prepared
// without a recording are treated like idle without text; every other phase shows.
HUDVisualAction hudVisualAction(const HUDVisualInputs& inputs);

} // namespace parlo::app
