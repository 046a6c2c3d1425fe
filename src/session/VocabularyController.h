#pragma once

#include "core/Task.h"
#include "correction/CorrectionLearner.h"
#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/Vocabulary.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace parlo {

class AppModel;
class RunIdentity;
class SettingsPersistence;

// The user's vocabulary as the model keeps it: the text and pack ledger stored on every
// write, the one-step undo of a whole change, the text in effect without switched-off
// packs, registration of entries, and the suggestions learnt from hand edits of the
// transcript.
//
// Owned by the model; main thread only.
class VocabularyController {
public:
    // `settleDelay`: seconds of quiet after a hand edit before a correction check.
    VocabularyController(AppModel& model, RunIdentity& run, SettingsPersistence& settings, double settleDelay);
    ~VocabularyController();
    VocabularyController(const VocabularyController&) = delete;
    VocabularyController& operator=(const VocabularyController&) = delete;

    // ----- The vocabulary ---------------------------------------------------------------
    void dictionaryWritten(const QString& oldText);
    void dictionaryPacksWritten();
    QString activeText();
    void applyChange(const QString& text, const DictionaryPackLedger& packs, const QString& label);
    bool undoChange();
    void setPackEntryEnabled(const QString& packID, bool enabled);
    std::optional<QString> addEntry(const QString& heardText, const QString& writtenText, bool applyToTranscript);
    void retireStatus();

    // ----- Correction suggestions --------------------------------------------------------
    void resetBaseline();
    void setTranscriptKeepingBaseline(const QString& text);
    void scheduleCheck();
    void evaluateSuggestion();
    bool isUsable(const CorrectionLearner::Suggestion& suggestion, const QString& raw,
                  const QList<Vocabulary::Entry>& entries) const;
    void acceptSuggestion(const CorrectionLearner::Suggestion& shown, const QString& heard, const QString& written);
    void dismissSuggestion();

private:
    // The vocabulary text in effect, remembered for the text and ledger it came from.
    struct ActiveDictionary {
        QString source;
        DictionaryPackLedger packs;
        QString active;
    };

    void storePacks();
    void dropStaleUndo();

    AppModel& model_;
    RunIdentity& run_;
    SettingsPersistence& settings_;
    bool applyingChange_ = false; // text and ledger are written together
    std::optional<ActiveDictionary> activeCache_;
    QString status_; // the registration outcome addEntry put on the status line
    QString covered_; // the idle status line that outcome replaced
    QString handEditBaseline_; // the transcript as the model last wrote it
    bool keepsHandEditBaseline_ = false;
    QSet<CorrectionLearner::Suggestion> answeredCorrections_;
    double settleDelay_;
    core::TaskHandle<void> settle_;
};

} // namespace parlo
