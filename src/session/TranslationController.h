#pragma once

#include "core/Expected.h"
#include "core/Task.h"
#include "integration/SelectedTextCapture.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace parlo {

class AppModel;
class LocalTranslator;
class Run;
class RunIdentity;
class TranslationHistoryStore;

// The translation of selected, pasted and copied English into Japanese, and the history
// of translations with its export. It works for `AppModel`, which owns it and forwards
// its actions here (their contracts are documented there), and publishes through the
// model's translation fields. Each translation is a run of the model's run identity.
// Main thread only.
class TranslationController {
public:
    TranslationController(AppModel& model, RunIdentity& run, LocalTranslator& translator,
                          TranslationHistoryStore& historyStore);
    ~TranslationController();
    TranslationController(const TranslationController&) = delete;
    TranslationController& operator=(const TranslationController&) = delete;

    // ----- Translations -----
    void handleTranslateHotkey();
    void beginSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot, std::optional<QString> errorText);
    QCoro::Task<void> runSelectionTranslation(std::optional<SelectedTextSnapshot> snapshot,
                                              std::optional<QString> errorText, Run run);
    void insertTranslationSample();
    void translatePastedText();
    void translateClipboard();
    static core::Expected<QString, QString> validateTranslationInput(const std::optional<QString>& text,
                                                                     bool fromClipboard);
    void clearTranslation();
    core::TaskHandle<void> refreshTranslationModelStatus();
    void reportPreparationFailed();
    void showTranslationProgress(int done, int total);

    // ----- History and export -----
    void loadTranslationHistory();
    core::Expected<void> clearTranslationHistory();
    bool hasSavedTranslationHistory() const;
    // Saves the shown history; a failure becomes the history notice.
    void saveTranslationHistory();
    bool showTranslationRecord(const QUuid& id);
    void deleteTranslationRecord(const QUuid& id);
    void exportTranslation();

    // ----- View values -----
    bool translationFailedWithoutSource() const;
    bool showsPasteBox() const;
    QString translationSourceLabel() const;

private:
    // Translates the clipboard now that it holds the user's own content.
    void translateClipboardNow();
    // Adds a finished translation to the history when the history is kept.
    void recordTranslation(const SelectedTextSnapshot& snapshot, const QString& translation);

    AppModel& model_;
    RunIdentity& run_;
    LocalTranslator& translator_;
    TranslationHistoryStore& historyStore_;
    core::TaskHandle<void> clipboardWait_; // a clipboard read waiting for a restore
    core::TaskHandle<void> modelStatusTask_;
    core::TaskHandle<void> exportTask_;
};

} // namespace parlo
