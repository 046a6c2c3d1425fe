/*
 * Derives what the HUD shows from the plain fields of a session: status text, elapsed time,
 * symbol, tint, hints, preview text and polish progress. A lingering outcome wins over the phase
 * in the status and symbol, and an interrupted microphone overrides symbol, tint and animation.
 * settledCardWidth keeps the card's widest width within a session, and formatElapsed writes
 * recording time.
 */
#include "ui/hud/RecordingHUDState.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "ui/shared/ViewTexts.h"

#include <algorithm>

namespace parlo::ui {

bool RecordingHUDState::isActive() const
{
    // A session stays active while its outcome lingers, even once the phase is idle.
    return phase != VoicePhase::idle || isLingering;
}

bool RecordingHUDState::isWorking() const
{
    // True in the phases after recording, not while lingering.
    return !isLingering && phase != VoicePhase::idle && phase != VoicePhase::recording;
}

bool RecordingHUDState::microphoneInterrupted() const
{
    // While lingering, a recorded microphone gap marks the outcome; while recording, the live
    // reading flag counts unless cancelling.
    if (isLingering)
        return microphoneGap > 0;
    return phase == VoicePhase::recording && !isCancelling && microphoneReadingInterrupted;
}

// Order: lingering outcome, then busy notice, cancelling, then the phase.
QString RecordingHUDState::statusText() const
{
    if (isLingering) {
        if (lastPasteSucceeded)
            return microphoneGap > 0 ? QStringLiteral("入力しました（途中でマイクの音声が途切れました）")
                                     : QStringLiteral("入力しました");
        return microphoneGap > 0 ? QStringLiteral("文章ができました（未入力・途中でマイクの音声が途切れました）")
                                 : QStringLiteral("文章ができました（未入力）");
    }
    if (!busyNotice.isEmpty())
        return busyNotice;
    if (isCancelling)
        return QStringLiteral("中止しています…");
    switch (phase) {
    case VoicePhase::idle:
        return QStringLiteral("待機中");
    case VoicePhase::preparing:
        return QStringLiteral("録音の準備中…");
    case VoicePhase::recording:
        return microphoneInterrupted() ? ViewTexts::microphoneInterrupted : QStringLiteral("録音中");
    case VoicePhase::finishing:
        return QStringLiteral("文字起こし中…");
    case VoicePhase::polishing:
        return QStringLiteral("文章を整えています…");
    case VoicePhase::translating:
        return QStringLiteral("翻訳中…");
    case VoicePhase::inserting:
        return QStringLiteral("入力欄に貼り付け中…");
    }
    return {};
}

QString RecordingHUDState::elapsedText() const
{
    // Only shown while recording and not cancelling or lingering.
    if (phase != VoicePhase::recording || isLingering || isCancelling)
        return {};
    return formatElapsed(elapsed);
}

Symbol RecordingHUDState::symbol() const
{
    if (microphoneInterrupted())
        return Symbol::warningTriangle;
    if (phase == VoicePhase::recording)
        return Symbol::waveform;
    if (!isLingering)
        return Symbol::ellipsis;
    return lastPasteSucceeded ? Symbol::checkmark : Symbol::document;
}

RecordingHUDState::Tint RecordingHUDState::symbolTint() const
{
    if (microphoneInterrupted())
        return Tint::orange;
    return phase == VoicePhase::recording ? Tint::red : Tint::mint;
}

bool RecordingHUDState::symbolAnimates() const
{
    return !microphoneInterrupted() && (phase == VoicePhase::recording || isWorking());
}

bool RecordingHUDState::showsCancelHint() const
{
    return isAbortable(phase) && !isCancelling;
}

bool RecordingHUDState::showsRecordingHints() const
{
    return phase == VoicePhase::recording;
}

QString RecordingHUDState::previewText() const
{
    // Only this take's text: while a recording is being prepared, and after a start that
    // failed, the model still holds the previous or typed text.
    if (!hudShowsText || phase == VoicePhase::translating || phase == VoicePhase::preparing
        || (phase == VoicePhase::idle && !isLingering))
        return {};
    // While finishing, a non-empty recognition preview is shown; otherwise the transcript.
    const QString& chosen
        = (phase == VoicePhase::finishing && !recognitionPreview.isEmpty()) ? recognitionPreview : transcript;
    return core::Characters::trimmedWhitespaceAndNewlines(chosen);
}

qsizetype RecordingHUDState::polishProgress() const
{
    if (phase != VoicePhase::polishing)
        return 0;
    // Capped at the preview's grapheme count so progress never passes the text shown.
    return std::min(core::Graphemes::count(polishPreview), core::Graphemes::count(previewText()));
}

double RecordingHUDState::contentAnimationResponse() const
{
    return (phase == VoicePhase::preparing || phase == VoicePhase::recording) ? 0.12 : 0.45;
}

QString formatElapsed(int seconds)
{
    // Example: 125 seconds gives "2:05".
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

double settledCardWidth(double settled, double measured, bool active)
{
    // Between sessions the value is left as is. Example: active, settled 300 and measured 350
    // gives 350, unless the maximum is lower.
    if (!active)
        return settled;
    return std::min(maximumSettledCardWidth, std::max(settled, measured));
}

} // namespace parlo::ui
