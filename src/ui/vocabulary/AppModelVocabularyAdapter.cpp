/*
 * Adapts AppModel to the VocabularyModel interface. Each read returns the model property's get(),
 * and each write goes to set() or to an AppModel method. Entry additions go through the supplied
 * callback. changed is re-emitted from two narrower model signals. makeVocabularyEditorPage builds
 * the adapter and the editor view, then makes the view the adapter's parent so both are destroyed
 * together.
 */
#include "ui/vocabulary/AppModelVocabularyAdapter.h"

#include "ui/vocabulary/VocabularyEditorView.h"

#include "session/AppModel.h"

namespace parlo::ui {

AppModelVocabularyAdapter::AppModelVocabularyAdapter(AppModel& model, DictionaryEntryPopover::AddEntry addEntry, QObject* parent)
    : VocabularyModel(parent)
    , model_(model)
    , addEntry_(std::move(addEntry))
{
    // The narrow signals only: the model's `changed` also fires for every level reading.
    connect(&model_, &AppModel::vocabularyChanged, this, &VocabularyModel::changed);
    connect(&model_, &AppModel::sessionChanged, this, &VocabularyModel::changed);
}

const QString& AppModelVocabularyAdapter::dictionary() const
{
    return model_.dictionary.get();
}

const DictionaryPackLedger& AppModelVocabularyAdapter::packs() const
{
    return model_.dictionaryPacks.get();
}

const std::optional<DictionaryUndo>& AppModelVocabularyAdapter::undo() const
{
    return model_.dictionaryUndo.get();
}

VoicePhase AppModelVocabularyAdapter::phase() const
{
    return model_.phase.get();
}

QString AppModelVocabularyAdapter::resetNotice() const
{
    return model_.vocabularyResetNotice.get();
}

void AppModelVocabularyAdapter::dismissResetNotice()
{
    model_.dismissVocabularyResetNotice();
}

void AppModelVocabularyAdapter::setDictionary(const QString& text)
{
    model_.dictionary.set(text);
}

void AppModelVocabularyAdapter::applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs,
                                               const QString& label)
{
    model_.applyDictionaryChange(text, packs, label);
}

bool AppModelVocabularyAdapter::undoDictionaryChange()
{
    return model_.undoDictionaryChange();
}

void AppModelVocabularyAdapter::setPackEntryEnabled(const QString& packID, bool enabled)
{
    model_.setPackEntryEnabled(packID, enabled);
}

std::optional<QString> AppModelVocabularyAdapter::addDictionaryEntry(const QString& reading, const QString& term,
                                                              bool applyToCurrentText)
{
    // Without an addEntry callback, adding an entry yields nullopt and never reaches the model.
    if (!addEntry_)
        return std::nullopt;
    return addEntry_(reading, term, applyToCurrentText);
}

void AppModelVocabularyAdapter::outcomeShown()
{
    // The editor reports that the outcome was shown, and the model retires its dictionary status.
    model_.retireDictionaryStatus();
}

QWidget* makeVocabularyEditorPage(AppModel& model, FileDialogs& dialogs, DictionaryEntryPopover::AddEntry addEntry,
                                  QWidget* parent)
{
    // The adapter is created first and without a parent because the view's constructor needs it.
    // It is reparented to the view once the view exists.
    auto* adapter = new AppModelVocabularyAdapter(model, std::move(addEntry));
    auto* view = new VocabularyEditorView(*adapter, dialogs, parent);
    adapter->setParent(view);
    return view;
}

} // namespace parlo::ui
