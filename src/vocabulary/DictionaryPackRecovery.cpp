/*
 * Keeps the pack ledger in step with the vocabulary text and rebuilds it from the text alone.
 * `filteredLedger` drops every recorded item whose key no longer appears in the text.
 * `prunedLedger` and `updatedLedger` both end with that filter, and `updatedLedger` first records
 * pack lines rewritten in place as edited. `recoverLedger` matches each built-in pack's normalised
 * entries against runs of lines, keeps packs with enough matches, and then lets recovered packs
 * claim the entries they share. Throughout, `itemKey` is what ties ledger items to text lines.
 */
#include "vocabulary/DictionaryPackRecovery.h"

#include "vocabulary/Logging.h"

#include <algorithm>
#include <map>
#include <vector>

namespace parlo::DictionaryPacks {

namespace {

// Every line's key; as a set, repeated lines collapse into one key.
QSet<QByteArray> rowKeys(const Rows& rows)
{
    QSet<QByteArray> keys;
    for (const auto& row : rows)
        keys.insert(itemKey(row.entry.aliases, row.entry.term));
    return keys;
}

Item itemOf(const VocabularyDocument::Row& row)
{
    return {row.entry.aliases, row.entry.term};
}

// Keeps the order and any repeats of items, dropping only those whose key is absent.
QList<Item> itemsWithKeys(const QList<Item>& items, const QSet<QByteArray>& keys)
{
    QList<Item> result;
    for (const Item& item : items) {
        if (keys.contains(itemKey(item)))
            result.append(item);
    }
    return result;
}

// The built-in packs' entries normalised, and how many packs hold each entry.
struct NormalizedPacks {
    std::vector<QList<Item>> items; // by table position
    QHash<QByteArray, int> packsHoldingKey;
};

// A pack's keys go into a set first, so an entry listed twice in one pack still counts that pack
// once.
NormalizedPacks normalizedPacks(const QList<Pack>& packs)
{
    NormalizedPacks normalized;
    for (const Pack& pack : packs) {
        QList<Item> items;
        QSet<QByteArray> keys;
        for (const Item& entry : pack.package.entries) {
            items.append(normalizedItem(entry));
            keys.insert(itemKey(items.last()));
        }
        for (const QByteArray& key : keys)
            ++normalized.packsHoldingKey[key];
        normalized.items.push_back(std::move(items));
    }
    return normalized;
}

// The positions of the pack's entries found in the text as runs of lines in the
// pack's own order; a run counts when at least five of its lines are entries no other
// built-in pack has.
QSet<qsizetype> positionsFoundInRuns(const Rows& rows, const QList<Item>& items,
                                     const QHash<QByteArray, int>& packsHoldingKey)
{
    // Only the first position of each term is kept, so a term that repeats in the pack always maps
    // to its earliest entry.
    QHash<QByteArray, qsizetype> positionByTerm;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const QByteArray term = items[position].term.toUtf8();
        if (!positionByTerm.contains(term))
            positionByTerm.insert(term, position);
    }

    QSet<qsizetype> found;
    QList<qsizetype> run;
    int unique = 0;
    // A run is kept only with five or more entries that no other pack holds. For example, a run of
    // 8 matches, 4 of them held by other packs, has 4 unique entries and is dropped.
    const auto closeRun = [&] {
        if (unique >= 5) {
            for (const qsizetype position : run)
                found.insert(position);
        }
        run.clear();
        unique = 0;
    };
    qsizetype previous = -1;
    for (const auto& row : rows) {
        const auto term = positionByTerm.constFind(row.entry.term.toUtf8());
        // A line whose term the pack lacks ends the run and resets `previous`, so the next match
        // starts a fresh run.
        if (term == positionByTerm.cend()) {
            closeRun();
            previous = -1;
            continue;
        }
        const qsizetype position = term.value();
        // Positions must rise strictly within a run. In 3, 4, 9, 2 the run closes at 2, and 2
        // starts a new one.
        if (position <= previous)
            closeRun();
        const QByteArray key = itemKey(items[position]);
        // A line with the pack's term but other aliases is not added to the run, yet it neither
        // breaks the run nor stops `previous` from advancing.
        if (itemKey(row.entry.aliases, row.entry.term) == key) {
            run.append(position);
            if (packsHoldingKey.value(key) == 1)
                ++unique;
        }
        previous = position;
    }
    closeRun();
    return found;
}

// The record of a pack found in the text: its found entries in pack order, and version
// 1 when only entries of the first version were found in a pack that has grown since.
DictionaryPackLedger::Installed recoveredRecord(const Pack& pack, const QList<Item>& items,
                                                const QSet<qsizetype>& found)
{
    // `found` is never empty here, since `recoverLedger` requires at least ten positions, so
    // `positions.last()` is valid.
    QList<qsizetype> positions(found.cbegin(), found.cend());
    std::sort(positions.begin(), positions.end());
    DictionaryPackLedger::Installed record;
    for (const qsizetype position : positions)
        record.items.append(items[position]);
    // For example, with firstVersionCount 40 of 60 entries and the highest found position 39, the
    // record gets version 1. A position of 40 or more, or a pack that never grew, takes the
    // current version.
    const bool firstVersionOnly
        = pack.firstVersionCount < pack.package.entries.size() && positions.last() < pack.firstVersionCount;
    record.version = firstVersionOnly ? 1 : pack.package.version;
    return record;
}

// An entry that two recovered packs share is claimed by both.
void claimSharedEntries(DictionaryPackLedger& ledger, const QList<Pack>& packs, const NormalizedPacks& normalized,
                        const std::map<size_t, QSet<QByteArray>>& recoveredKeys)
{
    QSet<QByteArray> allKeys;
    for (const auto& [position, keys] : recoveredKeys)
        allKeys.unite(keys);
    // Only packs that were recovered take part; a pack below the threshold claims nothing.
    for (const auto& [position, keys] : recoveredKeys) {
        const Pack& pack = packs[qsizetype(position)];
        DictionaryPackLedger::Installed& record = ledger.packs[pack.id];
        for (const Item& item : normalized.items[position]) {
            const QByteArray key = itemKey(item);
            // An entry of this pack that only another recovered pack found is added here too, so
            // both packs claim the line.
            if (allKeys.contains(key) && !keys.contains(key))
                record.items.append(item);
        }
        // The added entries are sorted back into pack order.
        record.items = sortedInPackOrder(record.items, pack);
    }
}

} // namespace

// The first occurrence of each key wins, and the order is kept.
QList<Item> uniqueItems(const QList<Item>& items)
{
    QList<Item> result;
    QSet<QByteArray> seen;
    for (const Item& item : items) {
        const QByteArray key = itemKey(item);
        if (!seen.contains(key)) {
            seen.insert(key);
            result.append(item);
        }
    }
    return result;
}

DictionaryPackLedger filteredLedger(const DictionaryPackLedger& ledger, const QSet<QByteArray>& keys)
{
    DictionaryPackLedger result = ledger;
    // Packs stay in the ledger even when all their items are filtered out, so a pack stays
    // installed with an empty list.
    for (auto& pack : result.packs)
        pack.items = itemsWithKeys(pack.items, keys);
    // Only the imported and edited lists are deduplicated; pack items keep any repeats of a key.
    result.imported = uniqueItems(itemsWithKeys(ledger.imported, keys));
    result.edited = uniqueItems(itemsWithKeys(ledger.edited, keys));
    return result;
}

DictionaryPackLedger prunedLedger(const DictionaryPackLedger& ledger, const QString& text)
{
    return filteredLedger(ledger, rowKeys(VocabularyDocument(text).rows));
}

DictionaryPackLedger updatedLedger(const DictionaryPackLedger& ledger, const QString& oldText, const QString& newText)
{
    // Identical text returns the ledger unchanged, without even pruning it.
    if (oldText == newText)
        return ledger;
    const VocabularyDocument oldDocument(oldText);
    const VocabularyDocument newDocument(newText);
    DictionaryPackLedger result = ledger;
    // A pack line rewritten in place, with no line added or removed, is an edit.
    if (oldDocument.lineCount == newDocument.lineCount && !ledger.packs.isEmpty()) {
        const auto origins = rowOrigins(oldDocument.rows, ledger);
        const QSet<QByteArray> oldKeys = rowKeys(oldDocument.rows);
        // Old and new rows are paired by their id.
        QHash<qsizetype, const VocabularyDocument::Row*> newRows;
        for (const auto& row : newDocument.rows)
            newRows.insert(row.id, &row);
        for (const auto& row : oldDocument.rows) {
            // Only lines the ledger assigns to a pack are looked at; personal, imported and
            // already edited lines are skipped.
            if (origins.value(row.id).kind != DictionaryOrigin::Kind::Pack)
                continue;
            const VocabularyDocument::Row* rewritten = newRows.value(row.id);
            // A rewritten line counts as an edit only when its new key appears nowhere in the old
            // text; rewriting it to match an existing line records nothing.
            if (rewritten && !oldKeys.contains(itemKey(rewritten->entry.aliases, rewritten->entry.term)))
                result.edited.append(itemOf(*rewritten));
        }
    }
    // This drops items whose keys are gone, such as a rewritten line's old content, unless another
    // line still has that key.
    return filteredLedger(result, rowKeys(newDocument.rows));
}

DictionaryPackLedger recoverLedger(const QString& text)
{
    const Rows rows = VocabularyDocument(text).rows;
    const QList<Pack>& packs = OfficialVocabularyPacks::all();
    const NormalizedPacks normalized = normalizedPacks(packs);

    DictionaryPackLedger ledger;
    std::map<size_t, QSet<QByteArray>> recoveredKeys; // by table position
    for (size_t p = 0; p < size_t(packs.size()); ++p) {
        const Pack& pack = packs[qsizetype(p)];
        const QList<Item>& items = normalized.items[p];
        const QSet<qsizetype> found = positionsFoundInRuns(rows, items, normalized.packsHoldingKey);
        // A pack needs at least ten found entries to be recorded as installed.
        if (found.size() < 10)
            continue;
        const DictionaryPackLedger::Installed record = recoveredRecord(pack, items, found);
        for (const Item& item : record.items)
            recoveredKeys[p].insert(itemKey(item));
        ledger.packs.insert(pack.id, record);
    }
    // Runs only after every pack has been matched, because each shared claim needs the keys of all
    // recovered packs.
    claimSharedEntries(ledger, packs, normalized, recoveredKeys);
    qCDebug(vocabularyLog, "pack ledger recovered from the vocabulary text: %d packs", int(ledger.packs.size()));
    return ledger;
}

} // namespace parlo::DictionaryPacks
