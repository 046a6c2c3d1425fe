/*
 * Keeps the settings in memory as a SettingDictionary and mirrors them to one JSON file. The
 * constructor reads and decodes the file once through load. Every set or remove changes the
 * dictionary first, and save then rewrites the whole file from it through write, which encodes
 * each value as a one-member object that names its type. A file that cannot be read or decoded is
 * moved aside and recorded in recovery_. If that move fails, mayWrite_ turns false and every later
 * write is refused, while reads and changes keep working in memory.
 */
#include "platform/settings/JsonFileSettingsStore.h"

#include "core/JsonParser.h"
#include "core/JsonWriter.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace parlo::platform {
namespace {

using core::Expected;
using core::JsonArray;
using core::JsonObject;
using core::JsonValue;

const QString fileName = QStringLiteral("settings.json");
// decodeFile refuses any other version, older or newer, so changing this sends every existing file
// to recovery.
constexpr int schemaVersion = 1;

// Doubles JSON cannot hold are saved as text.
JsonValue encodeDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

JsonValue encode(const SettingValue& value)
{
    // Wraps a payload as {tag: payload}. decodePayload matches these same tag strings, so renaming
    // one stops existing files from being read.
    const auto tagged = [](const char* tag, JsonValue payload) { return JsonObject {{tag, std::move(payload)}}; };
    switch (value.type()) {
    case SettingValue::Type::boolean:
        return tagged("bool", *value.as<bool>());
    case SettingValue::Type::integer:
        return tagged("integer", *value.as<std::int64_t>());
    case SettingValue::Type::floatingPoint:
        return tagged("double", encodeDouble(*value.as<double>()));
    case SettingValue::Type::string:
        return tagged("string", *value.as<QString>());
    case SettingValue::Type::data:
        // Bytes are stored as base64 text, and decodePayload reverses this with strict decoding.
        return tagged("data", QString::fromLatin1(value.as<QByteArray>()->toBase64()));
    // Arrays and dictionaries recurse, so every nested element carries its own tag: an array of 1
    // and "a" becomes {"array": [{"integer": 1}, {"string": "a"}]}.
    case SettingValue::Type::array: {
        JsonArray elements;
        for (const SettingValue& element : *value.as<SettingArray>())
            elements.push_back(encode(element));
        return tagged("array", std::move(elements));
    }
    case SettingValue::Type::dictionary: {
        JsonObject members;
        for (const auto& [key, element] : *value.as<SettingDictionary>())
            members.insert(key, encode(element));
        return tagged("dictionary", std::move(members));
    }
    }
    return {};
}

// Converts the payload with JsonValue::as<T> and wraps it, passing on the conversion error when
// the payload is the wrong JSON kind.
template<typename T>
Expected<SettingValue> payloadAs(const JsonValue& payload)
{
    auto typed = payload.as<T>();
    if (!typed)
        return core::unexpected(typed.error());
    return SettingValue(std::move(*typed));
}

// Declared ahead because decodePayload recurses into it for array elements and dictionary members.
Expected<SettingValue> decode(const JsonValue& json);

Expected<SettingValue> decodeDouble(const JsonValue& payload)
{
    // Only the exact texts written by encodeDouble are accepted, so "Infinity" or "NaN" fail as
    // unknown doubles.
    if (auto text = payload.stringIf()) {
        if (*text == u"nan")
            return SettingValue(std::nan(""));
        if (*text == u"inf" || *text == u"-inf")
            return SettingValue(*text == u"inf" ? INFINITY : -INFINITY);
        return core::fail(QStringLiteral("unknown double \"%1\"").arg(*text));
    }
    return payloadAs<double>(payload);
}

Expected<SettingValue> decodePayload(const QString& tag, const JsonValue& payload)
{
    if (tag == u"bool")
        return payloadAs<bool>(payload);
    if (tag == u"integer")
        return payloadAs<std::int64_t>(payload);
    if (tag == u"double")
        return decodeDouble(payload);
    if (tag == u"string")
        return payloadAs<QString>(payload);
    if (tag == u"data") {
        auto text = payload.as<QString>();
        if (!text)
            return core::unexpected(text.error());
        // AbortOnBase64DecodingErrors makes a malformed payload fail instead of decoding to
        // partial bytes.
        auto bytes = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return core::fail(QStringLiteral("invalid base64 data"));
        return SettingValue(std::move(*bytes));
    }
    if (tag == u"array") {
        auto elements = payload.as<JsonArray>();
        if (!elements)
            return core::unexpected(elements.error());
        auto decoded = core::decodeEach(*elements, decode);
        if (!decoded)
            return core::unexpected(decoded.error());
        return SettingValue(std::move(*decoded));
    }
    if (tag == u"dictionary") {
        auto members = payload.as<JsonObject>();
        if (!members)
            return core::unexpected(members.error());
        SettingDictionary dictionary;
        for (const auto& member : *members) {
            auto element = decode(member.value);
            // The first bad member fails the whole dictionary, and its key is added to the error
            // so the path to the value shows.
            if (!element)
                return core::unexpected(core::jsonMemberError(member.key, element.error()));
            // If a key appears twice, insert_or_assign lets the later member win.
            dictionary.insert_or_assign(member.key, std::move(*element));
        }
        return SettingValue(std::move(dictionary));
    }
    return core::fail(QStringLiteral("unknown type \"%1\"").arg(tag));
}

// A value is an object with exactly one member: its type tag and the payload.
Expected<SettingValue> decode(const JsonValue& json)
{
    const JsonObject* object = json.objectIf();
    // Rejects empty objects and objects with a second member, so a value never has two tags.
    if (!object || object->size() != 1)
        return core::fail(QStringLiteral("expected an object with one type tag, found ") + json.describe());
    const auto& member = object->members().front();
    auto value = decodePayload(member.key, member.value);
    if (!value)
        return core::unexpected(core::Error {member.key + QStringLiteral(": ") + value.error().message});
    return value;
}

Expected<SettingDictionary> decodeFile(const QByteArray& bytes)
{
    auto json = core::parseJson(bytes);
    if (!json)
        return core::unexpected(json.error());
    auto top = json->as<JsonObject>();
    if (!top)
        return core::unexpected(top.error());
    auto version = top->get<int>("schemaVersion");
    if (!version)
        return core::unexpected(version.error());
    if (*version != schemaVersion)
        return core::fail(QStringLiteral("unknown schemaVersion %1").arg(*version));
    auto values = top->get<JsonObject>("values");
    if (!values)
        return core::unexpected(values.error());
    SettingDictionary result;
    // One undecodable value fails the whole file, so load moves the entire file aside rather than
    // keeping the readable values.
    for (const auto& member : *values) {
        auto value = decode(member.value);
        if (!value)
            return core::unexpected(core::jsonMemberError(member.key, value.error()));
        result.insert_or_assign(member.key, std::move(*value));
    }
    return result;
}

} // namespace

JsonFileSettingsStore::JsonFileSettingsStore(const QString& folder)
    : folder_(folder)
    , path_(QDir(folder).filePath(fileName))
{
    // Loading here means values_ and recovery() are settled by the time construction ends.
    load();
}

void JsonFileSettingsStore::load()
{
    // Reads with maximumFileBytes (16 MiB) as the limit, the same limit write checks before
    // saving.
    auto bytes = core::readWholeFile(path_, maximumFileBytes);
    // A missing file is a first start: the store begins empty, records no recovery and may still
    // write.
    if (!bytes && bytes.error().notFound())
        return;
    // Turns a read failure into the same error type as a decode failure, so both take the recovery
    // path below.
    auto decoded = bytes ? decodeFile(*bytes) : core::unexpected(core::Error {bytes.error().message});
    if (decoded) {
        values_ = std::move(*decoded);
        return;
    }

    SettingsRecovery recovery {decoded.error().message, {}};
    const QDateTime now = QDateTime::currentDateTime();
    // Every name tried uses the one timestamp now and differs only by the n that moveAside passes
    // in.
    auto moved = core::moveAside(path_, [&](int n) { return core::brokenFileName(fileName, now, n); });
    // values_ stays empty in both branches. After a successful move, the next save writes a fresh
    // file at path_.
    if (moved) {
        recovery.movedTo = *moved;
    } else {
        // Saving now would overwrite the only copy of the user's settings.
        mayWrite_ = false;
        recovery.reason += QStringLiteral("; ") + moved.error().message;
    }
    recovery_ = std::move(recovery);
}

std::optional<SettingValue> JsonFileSettingsStore::object(const QString& key) const
{
    return findSetting(values_, key);
}

void JsonFileSettingsStore::set(const QString& key, SettingValue value)
{
    // The value stays in memory even when save fails.
    values_.insert_or_assign(key, std::move(value));
    save();
}

void JsonFileSettingsStore::remove(const QString& key)
{
    // Erasing an absent key changes nothing, but the file is still rewritten and the outcome
    // reported.
    values_.erase(key);
    save();
}

QStringList JsonFileSettingsStore::keys() const
{
    return settingKeys(values_);
}

void JsonFileSettingsStore::save()
{
    // Assigning the result also clears lastSaveFailure_ after a successful write.
    lastSaveFailure_ = write();
    reportSave(lastSaveFailure_);
}

std::optional<SettingsSaveFailure> JsonFileSettingsStore::write() const
{
    using Kind = SettingsSaveFailure::Kind;
    // Checked first, so a held-back store never encodes anything or touches the disk.
    if (!mayWrite_)
        return SettingsSaveFailure {Kind::heldBack, QStringLiteral("the unreadable file %1 could not be moved aside").arg(path_)};
    JsonObject values;
    for (const auto& [key, value] : values_)
        values.insert(key, encode(value));
    const JsonObject top {{"schemaVersion", schemaVersion}, {"values", std::move(values)}};
    // Sorted keys make the same settings produce the same bytes.
    auto bytes = core::writeJson(top, {.keys = core::JsonKeyOrder::Sorted, .layout = core::JsonLayout::Pretty, .slashes = core::JsonSlashes::Plain});
    if (!bytes)
        return SettingsSaveFailure {Kind::notWritten, bytes.error().message};
    // A file the next start would refuse to read is worse than the one on disk.
    if (bytes->size() > maximumFileBytes)
        return SettingsSaveFailure {Kind::tooLarge, QStringLiteral("%1 bytes").arg(bytes->size())};
    // The folder may not exist yet on a first start. If creating it fails, the write is skipped
    // and the failure is reported as notWritten.
    auto written = core::createFolder(folder_);
    if (written)
        written = core::writeFileAtomically(path_, *bytes, core::FilePermissions::OwnerOnly);
    if (!written)
        return SettingsSaveFailure {Kind::notWritten, written.error().message};
    return std::nullopt;
}

} // namespace parlo::platform
