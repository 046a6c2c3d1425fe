#pragma once

#include "ui/panels/DictionaryEntryPopover.h"
#include "ui/vocabulary/VocabularyModel.h"

namespace parlo {
class AppModel;
}

namespace parlo::ui {

class FileDialogs;

// The vocabulary screens' view of the application model. Registering a single word
// goes through `addEntry` (the model's addDictionaryEntry), handed in by the
// composition code.
class AppModelVocabularyAdapter final : public VocabularyModel {
    Q_OBJECT

public:
    AppModelVocabularyAdapter(AppModel& model, DictionaryEntryPopover::AddEntry addEntry, QObject* parent = nullptr);

    const QString& dictionary() const override;
    const DictionaryPackLedger& packs() const override;
    const std::optional<DictionaryUndo>& undo() const override;
    VoicePhase phase() const override;
    QString resetNotice() const override;
    void dismissResetNotice() override;

    void setDictionary(const QString& text) override;
    void applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs, const QString& label) override;
    bool undoDictionaryChange() override;
    void setPackEntryEnabled(const QString& packID, bool enabled) override;
    std::optional<QString> addDictionaryEntry(const QString& reading, const QString& term,
                                              bool applyToCurrentText) override;
    void outcomeShown() override;

private:
    AppModel& model_;
    DictionaryEntryPopover::AddEntry addEntry_;
};

// The content of the settings group "単語辞書" in one call: the vocabulary editor over
// `model`, with its own adapter, choosing files through `dialogs` (which must outlive
// the page).
QWidget* makeVocabularyEditorPage(AppModel& model, FileDialogs& dialogs, DictionaryEntryPopover::AddEntry addEntry,
                                  QWidget* parent = nullptr);

} // namespace parlo::ui
