#pragma once

#include "core/Observable.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationRecord.h"
#include "ui/translation/TranslationWindowState.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <optional>
#include <vector>

namespace parlo::ui {

// What the translation window reads of the application model and asks of it. The
// application model's side implements it and emits `changed` whenever a value may have
// changed. Main thread only.
class TranslationViewModel : public core::ObservableModel {
    Q_OBJECT

public:
    using ObservableModel::ObservableModel;

    virtual TranslationWindowSnapshot snapshot() const = 0;
    // Newest first.
    virtual std::vector<TranslationRecord> translationHistory() const = 0;

    // The paste editor's text (the model's pastedEnglish).
    virtual void setPastedEnglish(const QString& text) = 0;
    virtual void translatePastedText() = 0;
    virtual void translateClipboard() = 0;
    virtual void cancelOperation() = 0;
    // Asks where to save the shown translation and writes it.
    virtual void exportTranslation() = 0;
    // Shows a saved translation; false when the model refuses (busy, or no such record).
    virtual bool showTranslationRecord(const QUuid& id) = 0;
    virtual void deleteTranslationRecord(const QUuid& id) = 0;
    // Asks again whether this computer can translate English into Japanese; the answer
    // arrives in the snapshot.
    virtual void refreshTranslationAvailability() = 0;
};

// What the translation settings read of the application model and change in it.
// Main thread only.
class TranslationSettingsModel : public core::ObservableModel {
    Q_OBJECT

public:
    using ObservableModel::ObservableModel;

    // A spoken translate command may translate the selected English.
    virtual bool selectionTranslationEnabled() const = 0;
    virtual void setSelectionTranslationEnabled(bool enabled) = 0;
    virtual QString translationGlossary() const = 0;
    virtual void setTranslationGlossary(const QString& text) = 0;
    // The line about the translation model.
    virtual QString translationModelStatus() const = 0;
    // The section's preparation of the models did not complete: the line says so.
    virtual void reportTranslationPreparationFailed() = 0;
    // Whether translation can run here at all, as the last status refresh found; nothing
    // before the first.
    virtual std::optional<TranslationAvailability> translationAvailability() const = 0;

    // Translates the sample sentence (only while idle).
    virtual void insertTranslationSample() = 0;
    // Asks the translation engine whether the models are installed and sets the status.
    virtual QCoro::Task<void> refreshTranslationModelStatus() = 0;
};

} // namespace parlo::ui
