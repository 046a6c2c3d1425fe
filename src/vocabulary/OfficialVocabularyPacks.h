#pragma once

#include "vocabulary/VocabularyExchange.h"

// The topic packs that ship with Parlo: fixed vocabularies the user can install in
// one step. The table is constant; it is built once, on first use (thread-safe).
namespace parlo::OfficialVocabularyPacks {

struct Pack {
    QString id;        // stable, unique in the table
    QString shortName; // label for lists and buttons
    VocabularyExchange::Package package; // display name, newest version, entries
    // How many entries, from the start of the package, made up version 1.
    qsizetype firstVersionCount = 0;

    bool operator==(const Pack&) const = default;
};

// The packages in table order.
const QList<VocabularyExchange::Package>& packages();
// The packs in table order: "basic", "youtube-video", "ai-bgm", "ai-development",
// "design-photo", "streaming-game".
const QList<Pack>& all();
// The pack with exactly this id (case-sensitive), or nothing.
const Pack* pack(const QString& id);

namespace detail {
QList<VocabularyExchange::Package> builtInPackages();
} // namespace detail

} // namespace parlo::OfficialVocabularyPacks
