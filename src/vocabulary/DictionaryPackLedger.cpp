/*
 * Converts the pack ledger to JSON and back. Encoding writes schemaVersion 1, each pack's version,
 * enabled flag and items in the exchange format's item form, and the imported and edited lists.
 * Keys are sorted, so equal ledgers give equal bytes. Decoding parses the bytes, checks the schema
 * number, then reads packs, imported and edited in that order. The first failure stops it, and a
 * nested error is wrapped with its member name, such as the pack id or "items", so the message
 * says where it failed.
 */
#include "vocabulary/DictionaryPackLedger.h"

#include "core/JsonParser.h"
#include "core/JsonWriter.h"

namespace parlo {

namespace {

using VocabularyExchange::failure;
using Item = DictionaryPackLedger::Item;

core::JsonArray itemsJson(const QList<Item>& items)
{
    core::JsonArray array;
    array.reserve(size_t(items.size()));
    for (const Item& item : items)
        array.push_back(VocabularyExchange::itemJson(item));
    return array;
}

core::Expected<QList<Item>> itemsFromJson(const core::JsonArray& array)
{
    // If any item fails to decode, the whole list fails; callers wrap the error with the member
    // name.
    auto items = core::decodeEach(array, VocabularyExchange::itemFromJson);
    if (!items)
        return core::unexpected(items.error());
    return QList<Item>(items->begin(), items->end());
}

core::Expected<DictionaryPackLedger::Installed> installedFromJson(const core::JsonValue& value)
{
    const auto object = value.as<core::JsonObject>();
    if (!object)
        return core::unexpected(object.error());
    // All three members of an installed record are read with `get`, unlike the top-level lists,
    // which are read with `getOptional`.
    const auto version = object->get<std::int64_t>("version");
    if (!version)
        return core::unexpected(version.error());
    const auto enabled = object->get<bool>("enabled");
    if (!enabled)
        return core::unexpected(enabled.error());
    const auto array = object->get<core::JsonArray>("items");
    if (!array)
        return core::unexpected(array.error());
    auto items = itemsFromJson(*array);
    // The error is wrapped with "items" here; `decode` then wraps it again with the pack id, so
    // the message names both levels.
    if (!items)
        return core::unexpected(core::jsonMemberError("items", items.error()));
    return DictionaryPackLedger::Installed{*version, *enabled, std::move(*items)};
}

// An optional list of items: absent or null gives none.
core::Expected<QList<Item>> optionalItems(const core::JsonObject& object, const char* key)
{
    const auto array = object.getOptional<core::JsonArray>(key);
    if (!array)
        return core::unexpected(array.error());
    // There are two layers here: the outer result carries a read failure, and the inner optional
    // says whether the list was there at all.
    if (!*array)
        return QList<Item>();
    auto items = itemsFromJson(**array);
    if (!items)
        return core::unexpected(core::jsonMemberError(key, items.error()));
    return items;
}

} // namespace

std::optional<QByteArray> DictionaryPackLedger::encoded() const
{
    core::JsonObject packObjects;
    for (auto it = packs.cbegin(); it != packs.cend(); ++it) {
        // Both the QMap iteration and the sorted writer order packs by id, so insertion order
        // never shows in the output.
        packObjects.insert(it.key(), core::JsonObject{{"version", it->version},
                                                      {"enabled", it->enabled},
                                                      {"items", itemsJson(it->items)}});
    }
    // The imported and edited lists are always written, even when empty, while `decode` also
    // accepts them when they are missing.
    const core::JsonObject object{{"schemaVersion", 1},
                                  {"packs", std::move(packObjects)},
                                  {"imported", itemsJson(imported)},
                                  {"edited", itemsJson(edited)}};
    auto bytes = core::writeJson(object, {.keys = core::JsonKeyOrder::Sorted});
    // A write failure gives nothing rather than partial bytes.
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

VocabularyExchange::Result<DictionaryPackLedger> DictionaryPackLedger::decode(QByteArrayView json)
{
    // Core errors become exchange failures that keep only their message.
    const auto decoderFailure = [](const core::Error& error) { return failure(error.message); };
    const auto value = core::parseJson(json);
    if (!value)
        return decoderFailure(value.error());
    const auto object = value->as<core::JsonObject>();
    if (!object)
        return decoderFailure(object.error());
    const auto schema = object->get<std::int64_t>("schemaVersion");
    if (!schema)
        return decoderFailure(schema.error());
    // The schema is checked before any pack is read, so another schema number fails even when the
    // rest would parse.
    if (*schema != 1)
        return failure(QStringLiteral("辞書パックの記録を読み取れません。"));

    DictionaryPackLedger ledger;
    // A missing "packs" member gives a ledger with no packs installed, not a failure.
    const auto packObjects = object->getOptional<core::JsonObject>("packs");
    if (!packObjects)
        return decoderFailure(packObjects.error());
    if (*packObjects) {
        for (const auto& member : **packObjects) {
            auto installed = installedFromJson(member.value);
            if (!installed)
                return decoderFailure(core::jsonMemberError(member.key, installed.error()));
            // Each member key becomes a pack id. One bad pack fails the whole decode, and no
            // partial ledger is returned.
            ledger.packs.insert(member.key, std::move(*installed));
        }
    }
    auto imported = optionalItems(*object, "imported");
    if (!imported)
        return decoderFailure(imported.error());
    auto edited = optionalItems(*object, "edited");
    if (!edited)
        return decoderFailure(edited.error());
    // The lists are assigned only after both of them have parsed.
    ledger.imported = std::move(*imported);
    ledger.edited = std::move(*edited);
    return ledger;
}

} // namespace parlo
