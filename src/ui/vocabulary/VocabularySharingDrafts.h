#pragma once

#include "vocabulary/DictionaryPackOperations.h"
#include "vocabulary/DictionaryPacks.h"
#include "vocabulary/ImportPreview.h"
#include "vocabulary/OfficialVocabularyPacks.h"
#include "vocabulary/Vocabulary.h"

#include <QUuid>

#include <optional>

// The plans behind the sharing section's sheets and removal panel. Each records the
// dictionary text (and, for pack plans, the ledger) it was computed from; it is
// applied only while the model still holds exactly that state.
namespace parlo::ui {

using OfficialPack = OfficialVocabularyPacks::Pack;

struct VocabularyImportDraft {
    QUuid id;
    VocabularyExchange::Package package;
    std::optional<OfficialPack> pack; // set when a built-in pack is installed
    VocabularyExchange::Preview preview; // against the dictionary of the moment, every row a candidate

    static VocabularyImportDraft fromFile(const VocabularyExchange::Package& package, const QString& dictionary);
    static VocabularyImportDraft installing(const OfficialPack& pack, const QString& dictionary);
};

struct VocabularyExportDraft {
    QUuid id;
    QList<Vocabulary::Entry> entries; // every entry of the dictionary, switched-off packs included

    static VocabularyExportDraft fromDictionary(const QString& dictionary);
};

struct PackReplacementDraft {
    QUuid id;
    OfficialPack pack;
    DictionaryPacks::Replacement replacement;
    QString source;
    DictionaryPackLedger packs;

    // Nothing when the pack is not built in or not installed.
    static std::optional<PackReplacementDraft> planning(const OfficialPack& pack, const QString& dictionary,
                                                        const DictionaryPackLedger& packs);
};

struct PackRemovalDraft {
    OfficialPack pack;
    DictionaryPacks::Removal removal;
    QString source;
    DictionaryPackLedger packs;

    static PackRemovalDraft planning(const OfficialPack& pack, const QString& dictionary,
                                     const DictionaryPackLedger& packs);
};

// Whether the model still holds the state a plan was computed from: the same text,
// unit for unit, and an equal ledger.
bool dictionaryStateIsCurrent(const QString& source, const DictionaryPackLedger& sourcePacks,
                              const QString& dictionary, const DictionaryPackLedger& packs);

} // namespace parlo::ui
