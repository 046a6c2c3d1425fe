#pragma once

#include "vocabulary/DictionaryPackLedger.h"
#include "vocabulary/ImportPreview.h"
#include "vocabulary/OfficialVocabularyPacks.h"
#include "vocabulary/VocabularyDocument.h"

#include <QHash>
#include <QSet>

// Pure functions over the vocabulary text and its pack ledger: line origins, the text
// in effect, pack operations (which only plan: each returns the new text and ledger
// for the session to apply as one undoable change) and keeping the ledger in step
// with free edits of the text.
namespace parlo::DictionaryPacks {

using Item = VocabularyExchange::Item;
using Rows = QList<VocabularyDocument::Row>;
using Pack = OfficialVocabularyPacks::Pack;

// --- Identity and order ------------------------------------------------------------

// An entry's identity: the readings joined with "|", "=", the term, as UTF-8. Byte
// equality only: no folding, no normalisation; reading order matters.
QByteArray itemKey(const QStringList& readings, const QString& term);
QByteArray itemKey(const Item& item);
// Readings and term trimmed of spaces and tabs, then normalised.
Item normalizedItem(const Item& item);
// Items in the order of the pack's entries (matched by term); unknown terms last.
QList<Item> sortedInPackOrder(const QList<Item>& items, const Pack& pack);
// Installed pack ids: built-in packs in table order, then the others ascending.
QStringList orderedPackIDs(const QMap<QString, DictionaryPackLedger::Installed>& packs);

// --- Origins and the text in effect --------------------------------------------------

// The origin of every row. Each pack claims at most one line per recorded item: the
// last line that carries it.
QHash<qsizetype, DictionaryOrigin> rowOrigins(const Rows& rows, const DictionaryPackLedger& ledger);
// Rows whose claiming packs are all switched off.
QSet<qsizetype> disabledRowIDs(const Rows& rows, const DictionaryPackLedger& ledger);
// The vocabulary text without the lines of switched-off packs; the text itself when
// every pack is on.
QString activeText(const QString& text, const DictionaryPackLedger& ledger);

// --- Pack operations -----------------------------------------------------------------

// The line of an item: the bare term, or readings joined with "|", "=", the term.
QString lineText(const Item& item);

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

// --- Keeping the ledger in step ------------------------------------------------------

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
