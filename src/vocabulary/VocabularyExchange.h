#pragma once

#include "core/Expected.h"
#include "core/JsonValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Vocabularies as they travel between users and machines (exchange files, the
// built-in packs, the pack ledger's items), and the checks every exchanged entry
// passes before it may enter the user's vocabulary.
namespace parlo::VocabularyExchange {

// One exchanged entry, as read (untrimmed, not normalised) until validated.
struct Item {
    QStringList aliases; // the readings
    QString term;

    bool operator==(const Item&) const = default;
};

struct Package {
    QString name;             // 1–100 characters, not only whitespace
    std::int64_t version = 1; // at least 1
    QList<Item> entries;      // at most maximumItems

    bool operator==(const Package&) const = default;
};

// A refusal; `message` is shown to the user as it stands.
struct Failure {
    QString message;

    bool operator==(const Failure&) const = default;
};

template<typename T>
using Result = core::Expected<T, Failure>;

inline core::Unexpected<Failure> failure(QString message)
{
    return {Failure{std::move(message)}};
}

constexpr qsizetype maximumFileBytes = 1024 * 1024;
constexpr qsizetype maximumItems = 2000;

namespace Messages {
QString controlCharactersInEntry(); // a term, reading or name holds a control character
QString controlCharactersInFile();  // a CSV or text file holds one
QString tooManyItems();
QString fileTooLarge();
} // namespace Messages

// The key under which two readings or terms count as the same: normalised, case and
// width folded, hiragana as katakana.
QString matchingKey(const QString& text);

// Control characters here: general categories Cc, Cf, Zl and Zp.
bool hasControlCharacters(const QString& text);
// Fails for a control character other than CR and LF.
Result<void> rejectControlCharacters(const QString& text);

// The cleaned item (trimmed, normalised, repeated readings dropped), or why it cannot
// become a vocabulary line.
Result<Item> validateItem(const QStringList& aliases, const QString& term);
Result<void> validatePackage(const QString& name, std::int64_t version, const QList<Item>& items);

// JSON forms: an item is {"aliases": [...], "term": ...}; a package adds "format",
// "schemaVersion", "name", "version" and "entries".
core::JsonValue itemJson(const Item& item);
core::Expected<Item> itemFromJson(const core::JsonValue& value);
core::JsonValue packageJson(const Package& package);
// Refusals of "format" or "schemaVersion" carry the format message; anything else
// the generic JSON message.
Result<Package> packageFromJson(const core::JsonValue& value);

} // namespace parlo::VocabularyExchange
