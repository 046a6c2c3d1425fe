/*
 * Forwards AppModel's dictation entry points to its DictationSession, and its comparison-mode
 * calls to ComparisonController. The shell can then call the model alone while the work runs in
 * those controllers. preparesModelOnly is the one answer taken from the model's own state.
 */
#include "session/AppModel.h"

#include "session/ComparisonController.h"
#include "session/DictationSession.h"

namespace parlo {

// The dictation session and the comparison of recognisers work in their controllers.

void AppModel::handleHotkeyPress()
{
    session_->handleHotkeyPress();
}

void AppModel::handleHotkeyRelease()
{
    session_->handleHotkeyRelease();
}

void AppModel::toggleRecording(bool fromHotkey)
{
    session_->toggleRecording(fromHotkey);
}

void AppModel::startRecording(bool fromHotkey, bool hold, bool reply)
{
    session_->startRecording(fromHotkey, hold, reply);
}

void AppModel::clearBusyNotice()
{
    session_->clearBusyNotice();
}

void AppModel::cancelOperation()
{
    session_->cancelOperation();
}

void AppModel::polishTypedText()
{
    session_->polishTypedText();
}

void AppModel::stopWindowCapture()
{
    session_->stopWindowCapture();
}

bool AppModel::acceptsHotkeyCancel() const
{
    return session_->acceptsHotkeyCancel();
}

std::optional<AppModel::RefusedPress> AppModel::takeRefusedFunctionPress()
{
    return session_->takeRefusedFunctionPress();
}

bool AppModel::preparesModelOnly() const
{
    // True when the phase reads preparing but the current run is not a session start, so no
    // recording session is waiting on this preparation.
    return phase.get() == VoicePhase::preparing && !run_.isSessionStart();
}

void AppModel::turnOffComparisonMode(const QString& prefix)
{
    comparison_->turnOffComparisonMode(prefix);
}

void AppModel::adoptComparisonCandidate(SpeechRecognitionModel model)
{
    comparison_->adoptComparisonCandidate(model);
}

} // namespace parlo
