/*
 * Derives entry identity, pack order and per-line origins from the vocabulary text and its ledger,
 * and from these the text with switched-off packs left out. rowOrigins is the core: it gathers
 * which packs recorded each key, then walks the rows last to first so each pack claims one line
 * per key. disabledRowIDs and activeText build on it. Every function recomputes from its arguments
 * and keeps no state.
 */
#include "vocabulary/DictionaryPacks.h"

#include "vocabulary/Vocabulary.h"
#include "vocabulary/VocabularyText.h"

#include "core/Characters.h"

#include <algorithm>
#include <limits>

namespace parlo::DictionaryPacks {

QByteArray itemKey(const QStringList& readings, const QString& term)
{
    // For example, readings {"a","b"} and term "T" give "a|b=T", and no readings give "=T".
    return (readings.join(u'|') + u'=' + term).toUtf8();
}

QByteArray itemKey(const Item& item)
{
    return itemKey(item.aliases, item.term);
}

Item normalizedItem(const Item& item)
{
    const auto clean = [](const QString& text) {
        return normalizeVocabularyText(core::Characters::trimmedWhitespace(text));
    };
    // Each reading is cleaned in place, so the count and order of readings stay as given and an
    // empty reading stays an empty string.
    Item result{{}, clean(item.term)};
    for (const QString& reading : item.aliases)
        result.aliases.append(clean(reading));
    return result;
}

QList<Item> sortedInPackOrder(const QList<Item>& items, const Pack& pack)
{
    // Only the first position of a normalised pack term is kept, so a term listed twice ranks by
    // its earlier entry.
    QHash<QByteArray, qsizetype> rank;
    const QList<Item>& entries = pack.package.entries;
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const QByteArray term = normalizeVocabularyText(entries[position].term).toUtf8();
        if (!rank.contains(term))
            rank.insert(term, position);
    }
    struct Ranked {
        qsizetype rank;
        const Item* item;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(items.size()));
    for (const Item& item : items)
        ranked.push_back({rank.value(item.term.toUtf8(), std::numeric_limits<qsizetype>::max()), &item});
    // stable_sort keeps the input order among items of equal rank, including all unknown terms.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QList<Item> result;
    result.reserve(items.size());
    for (const Ranked& entry : ranked)
        result.append(*entry.item);
    return result;
}

QStringList orderedPackIDs(const QMap<QString, DictionaryPackLedger::Installed>& packs)
{
    QStringList ids;
    for (const Pack& pack : OfficialVocabularyPacks::all()) {
        if (packs.contains(pack.id))
            ids.append(pack.id);
    }
    // Ids not in the built-in table are collected here and sorted below by code point. For
    // example, U+1F600 sorts after U+FF01 even though its first UTF-16 unit, 0xD83D, is smaller.
    QStringList others;
    for (auto it = packs.keyBegin(); it != packs.keyEnd(); ++it) {
        if (!OfficialVocabularyPacks::pack(*it))
            others.append(*it);
    }
    // Code-point order (QString's own order compares UTF-16 units).
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return ids + others;
}

QString lineText(const Item& item)
{
    return vocabulary_detail::canonicalLine(item.aliases, item.term);
}

QHash<qsizetype, DictionaryOrigin> rowOrigins(const Rows& rows, const DictionaryPackLedger& ledger)
{
    // Maps each key to the packs that recorded it, in orderedPackIDs order. A pack that records
    // the same key twice appears once, so DictionaryOrigin lists owners in that order.
    QHash<QByteArray, QStringList> claims;
    for (const QString& id : orderedPackIDs(ledger.packs)) {
        for (const Item& item : ledger.packs.value(id).items) {
            QStringList& owners = claims[itemKey(item)];
            if (!owners.contains(id))
                owners.append(id);
        }
    }
    QSet<QByteArray> imported;
    for (const Item& item : ledger.imported)
        imported.insert(itemKey(item));
    QSet<QByteArray> edited;
    for (const Item& item : ledger.edited)
        edited.insert(itemKey(item));

    QHash<qsizetype, DictionaryOrigin> origins;
    QSet<std::pair<QString, QByteArray>> assigned;
    // Walking backwards lets each (pack, key) pair be claimed by the last row carrying the key.
    // Earlier duplicate rows find the pair taken and fall through to imported, edited or personal.
    // Example: with two rows "a=T" and one pack recording "a=T", the second row gets the pack. The
    // first row is imported only if the ledger lists it there, and otherwise edited or personal.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QByteArray key = itemKey(row->entry.aliases, row->entry.term);
        QStringList owners;
        for (const QString& id : claims.value(key)) {
            if (!assigned.contains({id, key})) {
                assigned.insert({id, key});
                owners.append(id);
            }
        }
        // Precedence: any pack claim beats imported, which beats edited, and a row with none of
        // these is personal.
        if (!owners.isEmpty())
            origins.insert(row->id, DictionaryOrigin::pack(owners));
        else if (imported.contains(key))
            origins.insert(row->id, DictionaryOrigin::imported());
        else if (edited.contains(key))
            origins.insert(row->id, DictionaryOrigin::edited());
        else
            origins.insert(row->id, DictionaryOrigin::personal());
    }
    return origins;
}

QSet<qsizetype> disabledRowIDs(const Rows& rows, const DictionaryPackLedger& ledger)
{
    QSet<QString> off;
    for (auto it = ledger.packs.cbegin(); it != ledger.packs.cend(); ++it) {
        if (!it->enabled)
            off.insert(it.key());
    }
    QSet<qsizetype> result;
    // With no pack switched off, no row can be disabled, so origins are not computed.
    if (off.isEmpty())
        return result;
    const auto origins = rowOrigins(rows, ledger);
    for (auto it = origins.cbegin(); it != origins.cend(); ++it) {
        const DictionaryOrigin& origin = it.value();
        // A row shared by a switched-off pack and an enabled one stays active; only rows whose
        // every owner is off are returned.
        if (origin.kind == DictionaryOrigin::Kind::Pack
            && std::all_of(origin.packIds.cbegin(), origin.packIds.cend(), [&](const QString& id) { return off.contains(id); }))
            result.insert(it.key());
    }
    return result;
}

QString activeText(const QString& text, const DictionaryPackLedger& ledger)
{
    // When all packs are enabled, or none are installed, the text is returned untouched without
    // parsing it.
    if (std::all_of(ledger.packs.cbegin(), ledger.packs.cend(), [](const auto& pack) { return pack.enabled; }))
        return text;
    const VocabularyDocument document(text);
    const QSet<qsizetype> disabled = disabledRowIDs(document.rows, ledger);
    // Returning the original text when nothing is disabled keeps it from being rewritten through
    // applyingRowEdits.
    if (disabled.isEmpty())
        return text;
    QHash<qsizetype, std::optional<QString>> deletions;
    for (const qsizetype id : disabled)
        deletions[id]; // an empty slot deletes the row
    return document.applyingRowEdits(deletions);
}

} // namespace parlo::DictionaryPacks
