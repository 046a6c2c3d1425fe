/*
 * Holds pure rules for the HUD. hudFrame centres the fixed-size panel at the bottom of the visible
 * area. hudVisualAction maps the phase, the previous phase, the transcript and the notices to a
 * single action.
 */
#include "app/HUDVisualRules.h"

#include "core/Characters.h"

#include <cmath>

namespace parlo::app {

QRect hudFrame(const QRect& visibleFrame)
{
    const double middle = visibleFrame.x() + visibleFrame.width() / 2.0;
    // Rounded to a whole pixel: a visible width of 1921 and a 400-wide panel give a middle of
    // 960.5 and x = 760.5, which rounds to 761.
    const int x = int(std::round(middle - hudPanelSize.width() / 2.0));
    const int y = visibleFrame.y() + visibleFrame.height() - hudBottomMargin - hudPanelSize.height();
    return {QPoint(x, y), hudPanelSize};
}

HUDVisualAction hudVisualAction(const HUDVisualInputs& in)
{
    // A pending linger keeps the panel as it is instead of hiding it.
    const auto hideUnlessLingering = [&] { return in.lingerPending ? HUDVisualAction::keep : HUDVisualAction::hide; };
    if (in.phase == VoicePhase::idle) {
        // Idle reached from finishing, polishing or inserting counts as a dictation that may have
        // produced text.
        const bool endedWithText = in.previousPhase == VoicePhase::finishing || in.previousPhase == VoicePhase::polishing
            || in.previousPhase == VoicePhase::inserting;
        if (endedWithText && in.hudShowsText && !in.isCancelling
            && !core::Characters::trimmedWhitespaceAndNewlines(in.transcript).isEmpty())
            return HUDVisualAction::linger;
        // A busy notice keeps the HUD shown even while idle.
        return in.busyNotice.isEmpty() ? hideUnlessLingering() : HUDVisualAction::show;
    }
    // Translating, or only preparing a model, shows the HUD only while a busy notice is set.
    if ((in.phase == VoicePhase::translating || in.preparesModelOnly) && in.busyNotice.isEmpty())
        return hideUnlessLingering();
    return HUDVisualAction::show;
}

} // namespace parlo::app
