/*
 * Builds the plans behind the sharing sheets and the removal panel from the current dictionary
 * text and ledger, and gives each sheet draft a fresh random QUuid. Each plan keeps the text it
 * was built from, and pack plans also keep the ledger, so dictionaryStateIsCurrent can later
 * compare them with the model before anything is applied.
 */
#include "ui/vocabulary/VocabularySharingDrafts.h"

namespace parlo::ui {

VocabularyImportDraft VocabularyImportDraft::fromFile(const VocabularyExchange::Package& package,
                                                      const QString& dictionary)
{
    // A file import carries no pack; its preview is built against the text of the moment.
    return {QUuid::createUuid(), package, std::nullopt, buildImportPreview(package, dictionary)};
}

VocabularyImportDraft VocabularyImportDraft::installing(const OfficialPack& pack, const QString& dictionary)
{
    // The pack is kept alongside its package so that importChange can redo the install from the
    // state current at confirmation.
    return {QUuid::createUuid(), pack.package, pack, buildImportPreview(pack.package, dictionary)};
}

VocabularyExportDraft VocabularyExportDraft::fromDictionary(const QString& dictionary)
{
    return {QUuid::createUuid(), parseVocabulary(dictionary).entries};
}

std::optional<PackReplacementDraft> PackReplacementDraft::planning(const OfficialPack& pack,
                                                                   const QString& dictionary,
                                                                   const DictionaryPackLedger& packs)
{
    // When replace returns nothing, planning yields no draft and the caller opens no sheet.
    auto replacement = DictionaryPacks::replace(pack.id, dictionary, packs);
    if (!replacement)
        return std::nullopt;
    return PackReplacementDraft{QUuid::createUuid(), pack, std::move(*replacement), dictionary, packs};
}

PackRemovalDraft PackRemovalDraft::planning(const OfficialPack& pack, const QString& dictionary,
                                            const DictionaryPackLedger& packs)
{
    // Unlike the other drafts, a removal draft gets no id.
    return {pack, DictionaryPacks::remove(pack.id, dictionary, packs), dictionary, packs};
}

bool dictionaryStateIsCurrent(const QString& source, const DictionaryPackLedger& sourcePacks,
                              const QString& dictionary, const DictionaryPackLedger& packs)
{
    // The text comparison is exact, unit for unit, so any edit, even to whitespace, makes a plan
    // stale.
    return dictionary == source && packs == sourcePacks;
}

} // namespace parlo::ui
