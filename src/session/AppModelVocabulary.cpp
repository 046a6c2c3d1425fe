/*
 * Forwards AppModel's dictionary calls (edits, undo, pack switches, status retirement) and its
 * correction-suggestion calls to VocabularyController, which carries them out. The model keeps
 * only these entry points.
 */
#include "session/AppModel.h"

#include "session/VocabularyController.h"

namespace parlo {

void AppModel::dictionaryWritten(const QString& oldText)
{
    vocabulary_->dictionaryWritten(oldText);
}

void AppModel::dictionaryPacksWritten()
{
    vocabulary_->dictionaryPacksWritten();
}

void AppModel::applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs, const QString& label)
{
    vocabulary_->applyChange(text, packs, label);
}

bool AppModel::undoDictionaryChange()
{
    // Returns the controller's answer unchanged.
    return vocabulary_->undoChange();
}

void AppModel::setPackEntryEnabled(const QString& packID, bool enabled)
{
    vocabulary_->setPackEntryEnabled(packID, enabled);
}

std::optional<QString> AppModel::addDictionaryEntry(const QString& heard, const QString& written,
                                                    bool applyToTranscript)
{
    return vocabulary_->addEntry(heard, written, applyToTranscript);
}

void AppModel::retireDictionaryStatus()
{
    vocabulary_->retireStatus();
}

// The transcript observer reaches the controller through here on every transcript write.
void AppModel::resetCorrectionBaseline()
{
    vocabulary_->resetBaseline();
}

void AppModel::setTranscriptKeepingBaseline(const QString& text)
{
    vocabulary_->setTranscriptKeepingBaseline(text);
}

void AppModel::scheduleCorrectionCheck()
{
    vocabulary_->scheduleCheck();
}

void AppModel::acceptCorrectionSuggestion(const CorrectionLearner::Suggestion& shown, const QString& heard,
                                          const QString& written)
{
    vocabulary_->acceptSuggestion(shown, heard, written);
}

void AppModel::dismissCorrectionSuggestion()
{
    vocabulary_->dismissSuggestion();
}

} // namespace parlo
