/*
 * Holds AppModel's observers of its own state, the capability refresh, and values derived from
 * several fields. refreshCapabilities polls microphone, Accessibility, screen capture and AI
 * availability, writing only changed values. A change in Accessibility sets
 * permissionNeedsHotkeyRefresh_. That flag is served at once when idle, or later by phaseWritten
 * when the phase returns to idle.
 */
#include "session/AppModel.h"

#include "audio/QuietInputSettings.h"
#include "platform/audio/MicrophoneDeviceReading.h"
#include "polishing/TextPolisher.h"
#include "session/DictationSession.h"
#include "session/Logging.h"
#include "session/MicrophoneAccessTexts.h"

#include <cmath>

namespace parlo {

namespace {

// Transport code compared with each input device's transport to pick out the built-in microphone.
constexpr quint32 builtInTransport = platform::fourCharacterCode("bltn");

// Writes only on a real change, so observers of the field fire only for new values.
template<typename T>
void setIfChanged(core::Published<T>& field, const T& value)
{
    if (field.get() != value)
        field.set(value);
}

} // namespace

// ----- Observers ---------------------------------------------------------------------

void AppModel::phaseWritten()
{
    emit sessionChanged();
    if (phase.get() != VoicePhase::idle)
        return;
    // Finishes a hotkey refresh that refreshCapabilities put off because a session was running.
    if (permissionNeedsHotkeyRefresh_)
        refreshCapabilities();
    clearBusyNotice();
}

void AppModel::transcriptWritten()
{
    emit resultChanged();
    // Every transcript write resets the baseline that correction suggestions compare hand edits
    // against.
    resetCorrectionBaseline();
}

void AppModel::pastedEnglishWritten()
{
    emit translationChanged();
    // Editing the paste box clears the notice about the last paste.
    if (!pasteNotice.get().isEmpty())
        pasteNotice.set({});
}

// ----- Capabilities -------------------------------------------------------------------

void AppModel::refreshCapabilities()
{
    using Status = MicrophonePermission::Status;
    const Status access = microphonePermission_.status();
    setIfChanged(microphone, access == Status::authorized);
    // Once access is granted, a status still pointing the user to microphone access is replaced by
    // the ready message. This happens only when ready and idle, so a session's own status is left
    // alone.
    if (access == Status::authorized) {
        const QString& text = status.get();
        if (ready.get() && phase.get() == VoicePhase::idle
            && (text.endsWith(MicrophoneAccessTexts::leftToGuide)
                || text.endsWith(MicrophoneAccessTexts::leftToPreparation)))
            run_.current().setStatus(readyMessage());
    }

    const bool trusted = desktop.isAccessibilityTrusted();
    // Compared by hand rather than through setIfChanged because this change also requires
    // re-registering the hotkeys.
    if (trusted != accessibility.get()) {
        permissionNeedsHotkeyRefresh_ = true;
        accessibility.set(trusted);
    }
    setIfChanged(screenPermission, desktop.screenCaptureAllowed());
    setIfChanged(aiAvailable, polisher_.available());
    setIfChanged(aiAvailability, polisher_.availabilityStatus());

    // The shell re-registers the shortcuts (the Fn key needs Accessibility) only
    // between sessions; the phase observer repeats this once the phase is idle.
    if (permissionNeedsHotkeyRefresh_ && phase.get() == VoicePhase::idle) {
        permissionNeedsHotkeyRefresh_ = false;
        notifyHotkeyChange();
    }
}

// ----- Derived values -----------------------------------------------------------------

bool AppModel::comparisonEnabled() const
{
    // Both record with the system recogniser: without one, Whisper records alone and
    // the stored choices wait for a system that has it.
    if (!machine_.hasSystemRecogniser)
        return false;
    // Comparison runs either through comparison mode, or automatically when live preview is on
    // with Whisper and machine_.hasTwelveGigabytes() holds.
    return comparisonMode.get()
        || (livePreview.get() && recognitionModel.get() == SpeechRecognitionModel::whisper
            && machine_.hasTwelveGigabytes());
}

bool AppModel::styleUsesAI(PolishStyle style) const
{
    // Verbatim never uses AI, email and bullets always do, and clean follows the user's setting; a
    // value outside these falls through to false.
    switch (style) {
    case PolishStyle::clean:
        return cleanStyleUsesAI.get();
    case PolishStyle::verbatim:
        return false;
    case PolishStyle::email:
    case PolishStyle::bullets:
        return true;
    }
    return false;
}

PolishWarmSchedule AppModel::polishWarmSchedule(SpeechRecognitionModel model) const
{
    // A schedule supplied by the desktop layer takes precedence over the one derived from the
    // machine.
    if (desktop.polishWarmSchedule)
        return desktop.polishWarmSchedule(model);
    return parlo::polishWarmSchedule(machine_, model);
}

bool AppModel::inputWasQuiet() const
{
    const auto& reading = microphoneReading.get();
    // Only a final reading with at least one buffer can be judged quiet; anything else counts as
    // not quiet.
    if (!reading || !reading->isFinal || reading->bufferCount == 0)
        return false;
    // The decibel threshold becomes a linear peak as 10^(dB/20); for example −40 dB gives 0.01.
    // Input is quiet when the peak stays below that or too few windows were loud.
    return reading->peak < std::pow(10.0, quietInputPeakDecibels(defaults_) / 20.0)
        || reading->loudWindowCount < quietInputMinimumWindows(defaults_);
}

bool AppModel::showsSessionNote() const
{
    // A note needs some note text and some result text. It is then shown when AI was not used, the
    // microphone gave cause for doubt (gap, quiet input, fallback), or words were flagged.
    if (aiNote.get().isEmpty() || (transcript.get().isEmpty() && rawTranscript.get().isEmpty()))
        return false;
    return !lastUsedAI.get() || microphoneGap.get() > 0 || inputWasQuiet() || !microphoneFallbackNote().isEmpty()
        || !doubtfulWords.get().isEmpty();
}

bool AppModel::showsWindowCaptureGlow() const
{
    // The glow shows only while recording in window-context mode, with screen glow covering
    // screens and the session actually reading the window.
    return phase.get() == VoicePhase::recording && contextMode.get() == VoiceContextMode::window
        && includesScreens(screenGlow.get()) && session_->readsWindow();
}

std::optional<MicrophoneDeviceOption> AppModel::builtInMicrophoneOption() const
{
    // Returns the first device whose transport matches, or none when no device does.
    for (const MicrophoneDeviceOption& option : inputDevices.get()) {
        if (option.transport == builtInTransport)
            return option;
    }
    return std::nullopt;
}

} // namespace parlo
