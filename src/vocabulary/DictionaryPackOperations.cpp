// Installing, replacing and removing built-in packs. Every operation only plans; a
// pack only ever touches lines the ledger says it claims.
#include "vocabulary/DictionaryPacks.h"

#include "vocabulary/VocabularyText.h"

namespace parlo::DictionaryPacks {

namespace {

using VocabularyExchange::Disposition;
using VocabularyExchange::Preview;
using Edits = QHash<qsizetype, std::optional<QString>>;

Item itemOf(const VocabularyDocument::Row& row)
{
    return {row.entry.aliases, row.entry.term};
}

bool isOnlyPack(const DictionaryOrigin& origin, const QString& packId)
{
    return origin.kind == DictionaryOrigin::Kind::Pack && origin.packIds == QStringList{packId};
}

bool isSharedPack(const DictionaryOrigin& origin, const QString& packId)
{
    return origin.kind == DictionaryOrigin::Kind::Pack && origin.packIds.size() > 1 && origin.packIds.contains(packId);
}

Replacement replaceInstalled(const Pack& pack, const DictionaryPackLedger::Installed& record, const QString& text,
                             const DictionaryPackLedger& ledger)
{
    const VocabularyDocument document(text);
    const auto origins = rowOrigins(document.rows, ledger);
    Rows ownRows;
    Rows sharedRows;
    for (const auto& row : document.rows) {
        if (isOnlyPack(origins.value(row.id), pack.id))
            ownRows.append(row);
        else if (isSharedPack(origins.value(row.id), pack.id))
            sharedRows.append(row);
    }
    QSet<QByteArray> newTerms;
    for (const Item& entry : pack.package.entries)
        newTerms.insert(normalizedItem(entry).term.toUtf8());

    // An own line whose term the new version still has, but whose entry the new version
    // would not add back against the rest of the text, stays untouched.
    QSet<qsizetype> kept;
    Preview preview;
    while (true) {
        preview = previewWithoutOwnRows(kept, ownRows, pack, document);
        QSet<QByteArray> addedTerms;
        for (const Item& addition : preview.additions)
            addedTerms.insert(addition.term.toUtf8());
        bool grew = false;
        for (const auto& row : ownRows) {
            const QByteArray term = row.entry.term.toUtf8();
            if (!kept.contains(row.id) && newTerms.contains(term) && !addedTerms.contains(term)) {
                kept.insert(row.id);
                grew = true;
            }
        }
        if (!grew)
            break;
    }

    const QSet<QByteArray> otherPacksKeys = keysOwnedByOtherPacks(document.rows, ledger, pack.id);
    QSet<QByteArray> sharedDuplicates;
    for (const auto& row : preview.rows) {
        const QByteArray key = itemKey(row.entry);
        if (row.disposition == Disposition::Duplicate && otherPacksKeys.contains(key))
            sharedDuplicates.insert(key);
    }
    QHash<QByteArray, qsizetype> additionIndex;
    for (qsizetype i = 0; i < preview.additions.size(); ++i) {
        const QByteArray term = preview.additions[i].term.toUtf8();
        if (!additionIndex.contains(term))
            additionIndex.insert(term, i);
    }

    Replacement result{pack.package.name, record.version, pack.package.version, {}, 0, {}, {}};
    QList<Item> newItems;
    QSet<qsizetype> usedAdditions;
    QSet<QByteArray> keptTerms;
    Edits edits;
    const auto change = [&](Replacement::Kind kind, Item item, std::optional<Item> previous = {}, QString message = {}) {
        result.changes.append({result.changes.size(), kind, std::move(item), std::move(previous), std::move(message)});
    };
    for (const auto& row : ownRows) {
        if (kept.contains(row.id)) {
            keptTerms.insert(row.entry.term.toUtf8());
            newItems.append(itemOf(row));
            ++result.unchanged;
            continue;
        }
        const auto addition = additionIndex.constFind(row.entry.term.toUtf8());
        if (addition != additionIndex.cend() && !usedAdditions.contains(addition.value())) {
            usedAdditions.insert(addition.value());
            const Item& replacement = preview.additions[addition.value()];
            newItems.append(replacement);
            if (itemKey(replacement) == itemKey(itemOf(row))) {
                ++result.unchanged;
            } else {
                edits.insert(row.id, lineText(replacement));
                change(Replacement::Kind::Updated, replacement, itemOf(row));
            }
            continue;
        }
        edits.insert(row.id, std::nullopt);
        change(Replacement::Kind::Removed, itemOf(row));
    }
    for (const auto& row : sharedRows) {
        // A shared line the new version no longer has stays for its other packs.
        if (sharedDuplicates.contains(itemKey(itemOf(row)))) {
            newItems.append(itemOf(row));
            ++result.unchanged;
        }
    }
    QStringList newLines;
    for (qsizetype i = 0; i < preview.additions.size(); ++i) {
        if (usedAdditions.contains(i))
            continue;
        newLines.append(lineText(preview.additions[i]));
        newItems.append(preview.additions[i]);
        change(Replacement::Kind::Added, preview.additions[i]);
    }
    for (const auto& row : preview.rows) {
        switch (row.disposition) {
        case Disposition::Conflict:
        case Disposition::Invalid:
        case Disposition::OverLimit:
            change(Replacement::Kind::Skipped, row.entry, std::nullopt, row.message);
            break;
        case Disposition::Duplicate:
            if (!sharedDuplicates.contains(itemKey(row.entry)) && !keptTerms.contains(row.entry.term.toUtf8()))
                change(Replacement::Kind::Skipped, row.entry, std::nullopt, QStringLiteral("自分の辞書に登録済みです。"));
            break;
        case Disposition::Add:
        case Disposition::NotSelected:
            break;
        }
    }

    result.text = vocabulary_detail::appendedLines(edits.isEmpty() ? text : document.applyingRowEdits(edits), newLines);
    result.ledger = ledger;
    result.ledger.packs.insert(pack.id, {pack.package.version, record.enabled, sortedInPackOrder(newItems, pack)});
    return result;
}

} // namespace

QString lineText(const Item& item)
{
    return vocabulary_detail::canonicalLine(item.aliases, item.term);
}

QSet<QByteArray> keysOwnedByOtherPacks(const Rows& rows, const DictionaryPackLedger& ledger, const QString& packId)
{
    QSet<QByteArray> keys;
    const auto origins = rowOrigins(rows, ledger);
    for (const auto& row : rows) {
        const DictionaryOrigin& origin = origins.value(row.id);
        if (origin.kind == DictionaryOrigin::Kind::Pack
            && std::any_of(origin.packIds.cbegin(), origin.packIds.cend(), [&](const QString& id) { return id != packId; }))
            keys.insert(itemKey(itemOf(row)));
    }
    return keys;
}

Preview previewWithoutOwnRows(const QSet<qsizetype>& keptRowIds, const Rows& ownRows, const Pack& pack,
                              const VocabularyDocument& document)
{
    Edits deletions;
    for (const auto& row : ownRows) {
        if (!keptRowIds.contains(row.id))
            deletions.insert(row.id, std::nullopt);
    }
    const QString text = deletions.isEmpty() ? document.source : document.applyingRowEdits(deletions);
    return buildImportPreview(pack.package, text);
}

qsizetype Replacement::countOfKind(Kind kind) const
{
    return std::count_if(changes.cbegin(), changes.cend(), [kind](const Change& change) { return change.kind == kind; });
}

bool Replacement::hasChanges() const
{
    return std::any_of(changes.cbegin(), changes.cend(), [](const Change& change) { return change.kind != Kind::Skipped; })
        || fromVersion != toVersion;
}

Installation install(const Pack& pack, const QString& text, const DictionaryPackLedger& ledger)
{
    Preview preview = buildImportPreview(pack.package, text);
    const auto installed = ledger.packs.constFind(pack.id);
    if (installed != ledger.packs.cend()) {
        // A reinstall: planned as a replacement, so the lines this pack claimed stay
        // claimed instead of turning into the user's own lines.
        Replacement replacement = replaceInstalled(pack, *installed, text, ledger);
        return {std::move(preview), std::move(replacement.text), std::move(replacement.ledger)};
    }
    const QSet<QByteArray> otherPacksKeys = keysOwnedByOtherPacks(VocabularyDocument(text).rows, ledger, pack.id);
    QList<Item> items = preview.additions;
    for (const auto& row : preview.rows) {
        // A duplicate of another pack's line is shared; one of the user's own is not claimed.
        if (row.disposition == Disposition::Duplicate && otherPacksKeys.contains(itemKey(row.entry)))
            items.append(row.entry);
    }
    DictionaryPackLedger result = ledger;
    result.packs.insert(pack.id, {pack.package.version, true, sortedInPackOrder(items, pack)});
    QString merged = preview.mergedSource;
    return {std::move(preview), std::move(merged), std::move(result)};
}

std::optional<Replacement> replace(const QString& packId, const QString& text, const DictionaryPackLedger& ledger)
{
    const Pack* pack = OfficialVocabularyPacks::pack(packId);
    const auto record = ledger.packs.constFind(packId);
    if (!pack || record == ledger.packs.cend())
        return std::nullopt;
    return replaceInstalled(*pack, *record, text, ledger);
}

Removal remove(const QString& packId, const QString& text, const DictionaryPackLedger& ledger)
{
    const VocabularyDocument document(text);
    const auto origins = rowOrigins(document.rows, ledger);
    Removal result;
    Edits deletions;
    for (const auto& row : document.rows) {
        const DictionaryOrigin& origin = origins.value(row.id);
        if (origin.kind != DictionaryOrigin::Kind::Pack || !origin.packIds.contains(packId))
            continue;
        if (origin.packIds.size() == 1) {
            deletions.insert(row.id, std::nullopt);
            result.removed.append(itemOf(row));
        } else {
            ++result.shared;
        }
    }
    result.ledger = ledger;
    result.ledger.packs.remove(packId);
    result.text = deletions.isEmpty() ? text : document.applyingRowEdits(deletions);
    return result;
}

} // namespace parlo::DictionaryPacks
