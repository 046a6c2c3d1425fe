/*
 * Routes AppModel's translation actions, status queries and history operations to
 * TranslationController, which carries them out. The model itself adds only the tie to the
 * dictation session when clearing.
 */
#include "session/AppModel.h"

#include "session/DictationSession.h"
#include "session/TranslationController.h"

namespace parlo {

// The work of translation and its history is TranslationController's.

void AppModel::handleTranslateHotkey()
{
    translation_->handleTranslateHotkey();
}

void AppModel::insertTranslationSample()
{
    translation_->insertTranslationSample();
}

void AppModel::translatePastedText()
{
    translation_->translatePastedText();
}

void AppModel::translateClipboard()
{
    translation_->translateClipboard();
}

void AppModel::clearTranslation()
{
    // A translation under way is cancelled through the session first; the controller then clears
    // its own state.
    if (phase.get() == VoicePhase::translating)
        session_->cancelOperation();
    translation_->clearTranslation();
}

core::TaskHandle<void> AppModel::refreshTranslationModelStatus()
{
    // The handle lets the caller await or keep the status refresh.
    return translation_->refreshTranslationModelStatus();
}

void AppModel::reportTranslationPreparationFailed()
{
    translation_->reportPreparationFailed();
}


bool AppModel::showTranslationRecord(const QUuid& id)
{
    return translation_->showTranslationRecord(id);
}

void AppModel::deleteTranslationRecord(const QUuid& id)
{
    translation_->deleteTranslationRecord(id);
}

bool AppModel::translationFailedWithoutSource() const
{
    return translation_->translationFailedWithoutSource();
}

bool AppModel::showsPasteBox() const
{
    return translation_->showsPasteBox();
}

QString AppModel::translationSourceLabel() const
{
    return translation_->translationSourceLabel();
}

// ----- History ------------------------------------------------------------------------------------

void AppModel::loadTranslationHistory()
{
    translation_->loadTranslationHistory();
}

// Passes the controller's outcome on, so a failure to clear the saved history reaches the caller.
core::Expected<void> AppModel::clearTranslationHistory()
{
    return translation_->clearTranslationHistory();
}

bool AppModel::hasSavedTranslationHistory() const
{
    return translation_->hasSavedTranslationHistory();
}


void AppModel::exportTranslation()
{
    translation_->exportTranslation();
}


} // namespace parlo
