// Keeping the pack ledger in step with the vocabulary text, and rebuilding it.
#include "vocabulary/DictionaryPacks.h"

#include <map>

namespace parlo::DictionaryPacks {

namespace {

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

QList<Item> itemsWithKeys(const QList<Item>& items, const QSet<QByteArray>& keys)
{
    QList<Item> result;
    for (const Item& item : items) {
        if (keys.contains(itemKey(item)))
            result.append(item);
    }
    return result;
}

} // namespace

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
    for (auto& pack : result.packs)
        pack.items = itemsWithKeys(pack.items, keys);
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
    if (oldText == newText)
        return ledger;
    const VocabularyDocument oldDocument(oldText);
    const VocabularyDocument newDocument(newText);
    DictionaryPackLedger result = ledger;
    // A pack line rewritten in place, with no line added or removed, is an edit.
    if (oldDocument.lineCount == newDocument.lineCount && !ledger.packs.isEmpty()) {
        const auto origins = rowOrigins(oldDocument.rows, ledger);
        const QSet<QByteArray> oldKeys = rowKeys(oldDocument.rows);
        QHash<qsizetype, const VocabularyDocument::Row*> newRows;
        for (const auto& row : newDocument.rows)
            newRows.insert(row.id, &row);
        for (const auto& row : oldDocument.rows) {
            if (origins.value(row.id).kind != DictionaryOrigin::Kind::Pack)
                continue;
            const VocabularyDocument::Row* rewritten = newRows.value(row.id);
            if (rewritten && !oldKeys.contains(itemKey(rewritten->entry.aliases, rewritten->entry.term)))
                result.edited.append(itemOf(*rewritten));
        }
    }
    return filteredLedger(result, rowKeys(newDocument.rows));
}

DictionaryPackLedger recoverLedger(const QString& text)
{
    const Rows rows = VocabularyDocument(text).rows;
    const QList<Pack>& packs = OfficialVocabularyPacks::all();

    std::vector<QList<Item>> normalized;
    QHash<QByteArray, int> packsHoldingKey;
    for (const Pack& pack : packs) {
        QList<Item> items;
        QSet<QByteArray> keys;
        for (const Item& entry : pack.package.entries) {
            items.append(normalizedItem(entry));
            keys.insert(itemKey(items.last()));
        }
        for (const QByteArray& key : keys)
            ++packsHoldingKey[key];
        normalized.push_back(std::move(items));
    }

    DictionaryPackLedger ledger;
    std::map<size_t, QSet<QByteArray>> recordKeys; // by table position
    for (size_t p = 0; p < size_t(packs.size()); ++p) {
        const QList<Item>& items = normalized[p];
        QHash<QByteArray, qsizetype> termIndex;
        for (qsizetype j = 0; j < items.size(); ++j) {
            const QByteArray term = items[j].term.toUtf8();
            if (!termIndex.contains(term))
                termIndex.insert(term, j);
        }
        // Runs of lines in the pack's own order; a run counts when at least five of
        // its lines are entries no other built-in pack has.
        QSet<qsizetype> matched;
        QList<qsizetype> collected;
        qsizetype previous = -1;
        int unique = 0;
        const auto closeRun = [&] {
            if (unique >= 5) {
                for (const qsizetype position : collected)
                    matched.insert(position);
            }
            collected.clear();
            unique = 0;
        };
        for (const auto& row : rows) {
            const auto found = termIndex.constFind(row.entry.term.toUtf8());
            if (found == termIndex.cend()) {
                closeRun();
                previous = -1;
                continue;
            }
            const qsizetype position = found.value();
            if (position <= previous)
                closeRun();
            const QByteArray key = itemKey(items[position]);
            if (itemKey(row.entry.aliases, row.entry.term) == key) {
                collected.append(position);
                if (packsHoldingKey.value(key) == 1)
                    ++unique;
            }
            previous = position;
        }
        closeRun();
        if (matched.size() < 10)
            continue;

        QList<qsizetype> positions(matched.cbegin(), matched.cend());
        std::sort(positions.begin(), positions.end());
        DictionaryPackLedger::Installed record;
        for (const qsizetype position : positions) {
            record.items.append(items[position]);
            recordKeys[p].insert(itemKey(items[position]));
        }
        const Pack& pack = packs[qsizetype(p)];
        const bool firstVersionOnly = pack.firstVersionCount < pack.package.entries.size()
            && positions.last() < pack.firstVersionCount;
        record.version = firstVersionOnly ? 1 : pack.package.version;
        ledger.packs.insert(pack.id, record);
    }

    // An entry that two rebuilt packs share is claimed by both.
    QSet<QByteArray> allKeys;
    for (const auto& [position, keys] : recordKeys)
        allKeys.unite(keys);
    for (const auto& [position, keys] : recordKeys) {
        const Pack& pack = packs[qsizetype(position)];
        DictionaryPackLedger::Installed& record = ledger.packs[pack.id];
        for (const Item& item : normalized[position]) {
            const QByteArray key = itemKey(item);
            if (allKeys.contains(key) && !keys.contains(key))
                record.items.append(item);
        }
        record.items = sortedInPackOrder(record.items, pack);
    }
    return ledger;
}

} // namespace parlo::DictionaryPacks
