#pragma once

#include "core/Observable.h"
#include "session/VoicePhase.h"
#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/DictionaryUndo.h"

#include <QString>

#include <optional>

namespace parlo::ui {

// What the vocabulary screens read of the application model and ask of it: the
// dictionary text, the pack ledger, the one-step undo and the session phase. The
// application model's side implements it and emits `changed` whenever one of these
// may have changed (several times during one labelled change is fine). Main thread only.
class VocabularyModel : public core::ObservableModel {
    Q_OBJECT

public:
    using ObservableModel::ObservableModel;

    virtual const QString& dictionary() const = 0;
    virtual const DictionaryPackLedger& packs() const = 0;
    virtual const std::optional<DictionaryUndo>& undo() const = 0;
    virtual VoicePhase phase() const = 0;
    bool isBusy() const { return phase() != VoicePhase::idle; }
    // That the vocabulary began anew because the settings file holding it could not be
    // read, and where the old one is; empty when there is nothing to say.
    virtual QString resetNotice() const { return {}; }
    // The user has read the reset notice: it goes for good.
    virtual void dismissResetNotice() { }

    // Stores a new text; the model brings the ledger up to date and records no undo.
    virtual void setDictionary(const QString& text) = 0;
    // Replaces text and ledger together as the undoable step `label`.
    virtual void applyDictionaryChange(const QString& text, const DictionaryPackLedger& packs,
                                       const QString& label) = 0;
    // Restores the state before the last labelled change; false (nothing changed) when
    // the text or ledger moved on since.
    virtual bool undoDictionaryChange() = 0;
    virtual void setPackEntryEnabled(const QString& packID, bool enabled) = 0;
    // Registers one reading → term pair; a refusal message, or nothing when registered.
    virtual std::optional<QString> addDictionaryEntry(const QString& reading, const QString& term,
                                                      bool applyToCurrentText) = 0;
    // A vocabulary screen has just shown an outcome in its notice line: an older outcome
    // about the vocabulary elsewhere (a registration on the status line) goes.
    virtual void outcomeShown() = 0;
};

} // namespace parlo::ui
