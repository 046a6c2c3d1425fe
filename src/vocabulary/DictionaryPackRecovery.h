#pragma once

#include "vocabulary/DictionaryPacks.h"

// Keeping the pack ledger in step with free edits of the vocabulary text, and
// rebuilding it from the text alone.
namespace parlo::DictionaryPacks {

// The first item of each key, in order.
QList<Item> uniqueItems(const QList<Item>& items);
// Only the items whose keys are in `keys`; imported and edited lists made unique.
DictionaryPackLedger filteredLedger(const DictionaryPackLedger& ledger, const QSet<QByteArray>& keys);
// Drops recorded items whose lines are gone from the text.
DictionaryPackLedger prunedLedger(const DictionaryPackLedger& ledger, const QString& text);
// The ledger after a free edit of the text (not a pack operation or an import).
DictionaryPackLedger updatedLedger(const DictionaryPackLedger& ledger, const QString& oldText, const QString& newText);
// A ledger rebuilt from the text alone, by finding the built-in packs' entries in it.
DictionaryPackLedger recoverLedger(const QString& text);

} // namespace parlo::DictionaryPacks
