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

} // namespace parlo
