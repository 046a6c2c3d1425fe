#pragma once

#include "session/VoicePhase.h"
#include "ui/design/Symbols.h"

#include <QString>

namespace parlo::ui {

// Everything the recording HUD shows, as plain values read from the application model
// and the HUD presentation at each redraw. The derived values below decide what the
// HUD draws; they have no side effects.
struct RecordingHUDState {
    // From the model.
    VoicePhase phase = VoicePhase::idle;
    bool isCancelling = false;
    int elapsed = 0; // whole seconds recorded
    QString busyNotice;
    bool hudShowsText = true;
    bool lastPasteSucceeded = false;
    double microphoneGap = 0; // longest stretch without audio, seconds
    bool microphoneReadingInterrupted = false; // the latest level reading says interrupted
    QString transcript;
    QString recognitionPreview;
    QString polishPreview;
    QString stopHint;
    QString activeMicrophoneName;
    // From the presentation.
    bool isLingering = false;
    bool isShown = false;

    bool operator==(const RecordingHUDState&) const = default;

    enum class Tint { red, orange, mint };

    // A session runs, or its outcome is showing.
    bool isActive() const;
    // Preparing, finishing, polishing, translating or inserting, and not lingering.
    bool isWorking() const;
    bool microphoneInterrupted() const;
    QString statusText() const;
    // The recording time "m:ss" while recording (not cancelling, not lingering); else empty.
    QString elapsedText() const;
    Symbol symbol() const;
    Tint symbolTint() const;
    // The symbol's colour sweep runs.
    bool symbolAnimates() const;
    // "esc で中止" is shown.
    bool showsCancelHint() const;
    // The stop hint and the microphone label are shown.
    bool showsRecordingHints() const;
    QString previewText() const;
    // Characters of the preview already polished (while polishing).
    qsizetype polishProgress() const;
    // Response of the spring that animates content changes, seconds.
    double contentAnimationResponse() const;
};

// "m:ss" for whole seconds (minutes are not wrapped: 3725 gives "62:05").
QString formatElapsed(int seconds);

// The card's width floor after measuring `measured`: it only grows during a session, up
// to 600, and nothing changes while the HUD is inactive.
double settledCardWidth(double settled, double measured, bool active);

inline constexpr double maximumSettledCardWidth = 600;

} // namespace parlo::ui
