#pragma once

#include <QStringList>

namespace parlo {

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

} // namespace parlo
