#pragma once

#include "vocabulary/DictionaryPacks.h"

#include <cstdint>
#include <optional>

// Installing, replacing and removing built-in packs. Every operation only plans: it
// returns the new text and ledger for the session to apply as one undoable change. A
// pack only ever touches lines the ledger says it claims.
namespace parlo::DictionaryPacks {

struct Installation {
    VocabularyExchange::Preview preview; // the pack's entries against the current text
    QString text;
    DictionaryPackLedger ledger;

    bool operator==(const Installation&) const = default;
};

struct Replacement {
    enum class Kind { Added, Updated, Removed, Skipped };
    struct Change {
        qsizetype id = 0; // position in `changes`
        Kind kind = Kind::Skipped;
        Item item;                    // added, new content, removed, or skipped entry
        std::optional<Item> previous; // for Updated: the line's old entry
        QString message;              // for Skipped: why

        bool operator==(const Change&) const = default;
    };

    QString packName;
    std::int64_t fromVersion = 0;
    std::int64_t toVersion = 0;
    QList<Change> changes; // updates and removals in text order, then additions, then skips
    qsizetype unchanged = 0;
    QString text;
    DictionaryPackLedger ledger;

    qsizetype countOfKind(Kind kind) const;
    // Whether applying it changes anything (a change other than a skip, or a new version).
    bool hasChanges() const;

    bool operator==(const Replacement&) const = default;
};

struct Removal {
    QList<Item> removed; // entries of the lines that go, in text order
    qsizetype shared = 0; // the pack's lines kept because another pack claims them
    QString text;
    DictionaryPackLedger ledger;

    bool operator==(const Removal&) const = default;
};

// Adds the pack's entries that are not there yet and records what the pack claims.
// Installing a pack that is already installed is a reinstall and plans it like
// `replace`, so the lines the pack claimed stay claimed.
Installation install(const Pack& pack, const QString& text, const DictionaryPackLedger& ledger);
// Brings an installed pack to the table's version. Nothing when the id is not a
// built-in pack or not installed.
std::optional<Replacement> replace(const QString& packId, const QString& text, const DictionaryPackLedger& ledger);
// Deletes the lines only this pack claims and forgets the pack.
Removal remove(const QString& packId, const QString& text, const DictionaryPackLedger& ledger);

// Helpers of the operations.
QSet<QByteArray> keysOwnedByOtherPacks(const Rows& rows, const DictionaryPackLedger& ledger, const QString& packId);
VocabularyExchange::Preview previewWithoutOwnRows(const QSet<qsizetype>& keptRowIds, const Rows& ownRows,
                                                  const Pack& pack, const VocabularyDocument& document);

} // namespace parlo::DictionaryPacks
