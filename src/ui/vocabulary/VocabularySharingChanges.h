#pragma once

#include "ui/vocabulary/VocabularySharingDrafts.h"

#include <optional>

// What confirming a sharing plan writes, and the texts of the sharing section's
// notice line and undo button. Every message that carries a name from a file or a
// pack is built by concatenation in one step, so "%1" or "%2" inside a name stays
// literal.
namespace parlo::ui {

// One labelled change for the model to apply together (text and ledger) as the
// undoable step `label`, and the notice to show after it.
struct DictionaryChange {
    QString text;
    DictionaryPackLedger packs;
    QString label;
    QString notice;

    bool operator==(const DictionaryChange&) const = default;
};

// Confirming the import sheet with the preview it returned. A pack is installed as
// planned now, from the current state (the rows picked in the sheet do not matter); a
// file adds the returned preview's rows and records them as imported. Nothing when the
// dictionary is no longer the text the draft's preview was built from, or when the
// result would be larger than the vocabulary may be (the sheet says so).
std::optional<DictionaryChange> importChange(const VocabularyImportDraft& draft,
                                             const VocabularyExchange::Preview& returned,
                                             const QString& dictionary, const DictionaryPackLedger& packs);

// Confirming the replacement sheet; nothing while the plan is stale or its text would be
// larger than the vocabulary may be.
std::optional<DictionaryChange> replacementChange(const PackReplacementDraft& draft, const QString& dictionary,
                                                  const DictionaryPackLedger& packs);

// Confirming the removal panel: the change, or only the notice asking to choose the
// removal again when the plan is stale. The panel closes either way.
struct RemovalOutcome {
    std::optional<DictionaryChange> change;
    QString notice;
};
RemovalOutcome removalOutcome(const PackRemovalDraft& draft, const QString& dictionary,
                              const DictionaryPackLedger& packs);

namespace SharingTexts {
QString undoButtonTitle(const QString& label);
QString undoneNotice(const QString& label);
QString exportedNotice(qsizetype count);
QString packSwitchedNotice(const QString& name, bool on);
} // namespace SharingTexts

// The export button needs at least one entry in the dictionary.
bool canExportDictionary(const QString& dictionary);

} // namespace parlo::ui
