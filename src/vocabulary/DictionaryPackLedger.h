#pragma once

#include "vocabulary/VocabularyExchange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>

#include <optional>

namespace parlo {

// The record kept beside the vocabulary text of which lines came from which installed
// pack, from an imported file, or from the user's edit of a pack line. Stored as
// compact JSON with sorted keys:
//   {"edited":[…],"imported":[…],"packs":{"basic":{"enabled":true,"items":[…],"version":2}},"schemaVersion":1}
struct DictionaryPackLedger {
    using Item = VocabularyExchange::Item;

    struct Installed {
        std::int64_t version = 1; // the pack version the items belong to
        bool enabled = true;      // false while the pack is switched off
        QList<Item> items;        // the entries of the text this pack contributed, in pack order

        bool operator==(const Installed&) const = default;
    };

    QMap<QString, Installed> packs; // a pack is installed exactly when its id is a key
    QList<Item> imported;           // entries that came from imported files
    QList<Item> edited;             // new contents of pack lines the user edited in place

    bool operator==(const DictionaryPackLedger&) const = default;

    // The stored JSON ("/" written as "\/"), or nothing when it cannot be encoded.
    std::optional<QByteArray> encoded() const;
    // Reads stored JSON. A "schemaVersion" other than 1 fails with the ledger message;
    // malformed data fails with the decoder's own message.
    static VocabularyExchange::Result<DictionaryPackLedger> decode(QByteArrayView json);
};

// Where one line of the vocabulary text comes from.
struct DictionaryOrigin {
    enum class Kind { Pack, Personal, Imported, Edited };

    Kind kind = Kind::Personal;
    QStringList packIds; // for Pack: the claiming packs (never empty), in pack order

    static DictionaryOrigin pack(QStringList ids) { return {Kind::Pack, std::move(ids)}; }
    static DictionaryOrigin personal() { return {Kind::Personal, {}}; }
    static DictionaryOrigin imported() { return {Kind::Imported, {}}; }
    static DictionaryOrigin edited() { return {Kind::Edited, {}}; }

    bool operator==(const DictionaryOrigin&) const = default;
};

// One undoable vocabulary change. The session keeps at most one and offers it only
// while its text and ledger both equal `after`.
struct DictionaryUndo {
    struct State {
        QString text;
        DictionaryPackLedger packs;

        bool operator==(const State&) const = default;
    };

    QString label;
    State before;
    State after;

    bool operator==(const DictionaryUndo&) const = default;
};

} // namespace parlo
