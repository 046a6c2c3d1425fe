#include "vocabulary/DictionaryPackOperations.h"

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

// The lines of the text a pack claims: alone, or together with other packs.
struct ClaimedRows {
    Rows own;
    Rows shared;
};

ClaimedRows rowsClaimedBy(const QString& packId, const VocabularyDocument& document, const DictionaryPackLedger& ledger)
{
    const auto origins = rowOrigins(document.rows, ledger);
    ClaimedRows claimed;
    for (const auto& row : document.rows) {
        if (isOnlyPack(origins.value(row.id), packId))
            claimed.own.append(row);
        else if (isSharedPack(origins.value(row.id), packId))
            claimed.shared.append(row);
    }
    return claimed;
}

// The new version's entries against the text without the pack's own lines, except
// the own lines that stay untouched.
struct SettledPreview {
    QSet<qsizetype> kept; // own lines left as they are
    Preview preview;
};

// An own line whose term the new version still has, but whose entry the new version
// would not add back against the rest of the text, stays untouched. Keeping a line
// changes the preview, so this repeats until no more lines are kept.
SettledPreview settleKeptRows(const Rows& ownRows, const Pack& pack, const VocabularyDocument& document)
{
    QSet<QByteArray> newTerms;
    for (const Item& entry : pack.package.entries)
        newTerms.insert(normalizedItem(entry).term.toUtf8());

    SettledPreview settled;
    while (true) {
        settled.preview = previewWithoutOwnRows(settled.kept, ownRows, pack, document);
        QSet<QByteArray> addedTerms;
        for (const Item& addition : settled.preview.additions)
            addedTerms.insert(addition.term.toUtf8());
        bool grew = false;
        for (const auto& row : ownRows) {
            const QByteArray term = row.entry.term.toUtf8();
            if (!settled.kept.contains(row.id) && newTerms.contains(term) && !addedTerms.contains(term)) {
                settled.kept.insert(row.id);
                grew = true;
            }
        }
        if (!grew)
            return settled;
    }
}

// Entries of the new version already in the text as another pack's lines: shared.
QSet<QByteArray> sharedDuplicateKeys(const Preview& preview, const QSet<QByteArray>& otherPacksKeys)
{
    QSet<QByteArray> keys;
    for (const auto& row : preview.rows) {
        const QByteArray key = itemKey(row.entry);
        if (row.disposition == Disposition::Duplicate && otherPacksKeys.contains(key))
            keys.insert(key);
    }
    return keys;
}

// The replacement of one installed pack, planned step by step.
class ReplacementPlan {
public:
    ReplacementPlan(const Pack& pack, const DictionaryPackLedger::Installed& record, const QString& text,
                    const DictionaryPackLedger& ledger)
        : pack_(pack)
        , enabled_(record.enabled)
        , text_(text)
        , ledger_(ledger)
        , document_(text)
        , result_{pack.package.name, record.version, pack.package.version, {}, 0, {}, {}}
    {
    }

    Replacement build() &&
    {
        const ClaimedRows claimed = rowsClaimedBy(pack_.id, document_, ledger_);
        const SettledPreview settled = settleKeptRows(claimed.own, pack_, document_);
        const QSet<QByteArray> shared
            = sharedDuplicateKeys(settled.preview, keysOwnedByOtherPacks(document_.rows, ledger_, pack_.id));
        planOwnRows(claimed.own, settled);
        keepSharedRows(claimed.shared, shared);
        addNewEntries(settled.preview);
        reportSkips(settled.preview, shared);
        return finished();
    }

private:
    void change(Replacement::Kind kind, Item item, std::optional<Item> previous = {}, QString message = {})
    {
        result_.changes.append({result_.changes.size(), kind, std::move(item), std::move(previous), std::move(message)});
    }

    void keepUnchanged(Item item)
    {
        newItems_.append(std::move(item));
        ++result_.unchanged;
    }

    // Each own line is kept, rewritten with the new version's entry of its term (the
    // first addition of that term, used once), or removed.
    void planOwnRows(const Rows& ownRows, const SettledPreview& settled)
    {
        const QList<Item>& additions = settled.preview.additions;
        QHash<QByteArray, qsizetype> additionByTerm;
        for (qsizetype i = 0; i < additions.size(); ++i) {
            const QByteArray term = additions[i].term.toUtf8();
            if (!additionByTerm.contains(term))
                additionByTerm.insert(term, i);
        }
        for (const auto& row : ownRows) {
            const Item current = itemOf(row);
            if (settled.kept.contains(row.id)) {
                keptTerms_.insert(row.entry.term.toUtf8());
                keepUnchanged(current);
                continue;
            }
            const auto addition = additionByTerm.constFind(row.entry.term.toUtf8());
            if (addition == additionByTerm.cend() || usedAdditions_.contains(addition.value())) {
                edits_.insert(row.id, std::nullopt);
                change(Replacement::Kind::Removed, current);
                continue;
            }
            usedAdditions_.insert(addition.value());
            const Item& replacement = additions[addition.value()];
            if (itemKey(replacement) == itemKey(current)) {
                keepUnchanged(replacement);
            } else {
                newItems_.append(replacement);
                edits_.insert(row.id, lineText(replacement));
                change(Replacement::Kind::Updated, replacement, current);
            }
        }
    }

    // A shared line stays claimed while the new version has it; otherwise it stays for
    // its other packs alone.
    void keepSharedRows(const Rows& sharedRows, const QSet<QByteArray>& sharedKeys)
    {
        for (const auto& row : sharedRows) {
            if (sharedKeys.contains(itemKey(itemOf(row))))
                keepUnchanged(itemOf(row));
        }
    }

    // Additions that replaced no own line become new lines at the end.
    void addNewEntries(const Preview& preview)
    {
        for (qsizetype i = 0; i < preview.additions.size(); ++i) {
            if (usedAdditions_.contains(i))
                continue;
            newLines_.append(lineText(preview.additions[i]));
            newItems_.append(preview.additions[i]);
            change(Replacement::Kind::Added, preview.additions[i]);
        }
    }

    // Entries the new version cannot bring in, with the preview's reason; a duplicate
    // of the user's own line is reported, one of another pack's line or of a kept
    // line is not.
    void reportSkips(const Preview& preview, const QSet<QByteArray>& sharedKeys)
    {
        for (const auto& row : preview.rows) {
            switch (row.disposition) {
            case Disposition::Conflict:
            case Disposition::Invalid:
            case Disposition::OverLimit:
                change(Replacement::Kind::Skipped, row.entry, std::nullopt, row.message);
                break;
            case Disposition::Duplicate:
                if (!sharedKeys.contains(itemKey(row.entry)) && !keptTerms_.contains(row.entry.term.toUtf8()))
                    change(Replacement::Kind::Skipped, row.entry, std::nullopt, QStringLiteral("自分の辞書に登録済みです。"));
                break;
            case Disposition::Add:
            case Disposition::NotSelected:
                break;
            }
        }
    }

    Replacement finished()
    {
        result_.text = vocabulary_detail::appendedLines(edits_.isEmpty() ? text_ : document_.applyingRowEdits(edits_),
                                                        newLines_);
        result_.ledger = ledger_;
        result_.ledger.packs.insert(pack_.id, {pack_.package.version, enabled_, sortedInPackOrder(newItems_, pack_)});
        return std::move(result_);
    }

    const Pack& pack_;
    const bool enabled_;
    const QString& text_;
    const DictionaryPackLedger& ledger_;
    const VocabularyDocument document_;
    Replacement result_;
    QList<Item> newItems_; // what the pack claims afterwards
    QSet<qsizetype> usedAdditions_;
    QSet<QByteArray> keptTerms_;
    Edits edits_;
    QStringList newLines_;
};

Replacement replaceInstalled(const Pack& pack, const DictionaryPackLedger::Installed& record, const QString& text,
                             const DictionaryPackLedger& ledger)
{
    return ReplacementPlan(pack, record, text, ledger).build();
}

} // namespace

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
