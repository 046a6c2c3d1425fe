/*
 * Implements JsonValue's type queries, accessors and equality over its variant data_, JsonObject's
 * ordered member list with linear key lookup, and the message builders and integer checks used
 * when reading values. Arrays and objects are wrapped in shared pointers to const, so their
 * contents are not changed through a JsonValue. The integer checks reduce signed, unsigned and
 * integral double values to a sign and a magnitude before comparing them with the caller's range.
 */
#include "core/JsonValue.h"

#include "core/JsonWriter.h"

#include <QHash>

namespace parlo::core {

JsonValue::JsonValue(JsonArray array)
    : data_(std::make_shared<const JsonArray>(std::move(array)))
{
}

JsonValue::JsonValue(JsonObject object)
    : data_(std::make_shared<const JsonObject>(std::move(object)))
{
}

JsonType JsonValue::type() const
{
    // Alternatives 2 and 3 both report Integer, so the type never tells signed from unsigned.
    switch (data_.index()) {
    case 0:
        return JsonType::Null;
    case 1:
        return JsonType::Bool;
    case 2:
    case 3:
        return JsonType::Integer;
    case 4:
        return JsonType::Double;
    case 5:
        return JsonType::String;
    case 6:
        return JsonType::Array;
    default:
        return JsonType::Object;
    }
}

QString JsonValue::typeName() const
{
    switch (type()) {
    case JsonType::Null:
        return QStringLiteral("null");
    case JsonType::Bool:
        return QStringLiteral("boolean");
    case JsonType::Integer:
    case JsonType::Double:
        return QStringLiteral("number");
    case JsonType::String:
        return QStringLiteral("string");
    case JsonType::Array:
        return QStringLiteral("array");
    case JsonType::Object:
        return QStringLiteral("object");
    }
    return {};
}

QString JsonValue::describe() const
{
    if (!isNumber())
        return typeName();
    // Numbers are shown by their JSON text, as in "expected string, found 42". When writeJson
    // gives no text, the type name is used instead.
    auto text = writeJson(*this);
    return text ? QString::fromLatin1(*text) : typeName();
}

const QString* JsonValue::stringIf() const
{
    return std::get_if<QString>(&data_);
}

const JsonArray* JsonValue::arrayIf() const
{
    auto p = std::get_if<std::shared_ptr<const JsonArray>>(&data_);
    return p ? p->get() : nullptr;
}

const JsonObject* JsonValue::objectIf() const
{
    auto p = std::get_if<std::shared_ptr<const JsonObject>>(&data_);
    return p ? p->get() : nullptr;
}

bool JsonValue::operator==(const JsonValue& other) const
{
    // Different alternatives never compare equal, so the same number held as int64, uint64 or
    // double compares unequal across them. With matching indices, the other side's container
    // pointer is non-null, and containers compare by content rather than by pointer.
    if (data_.index() != other.data_.index())
        return false;
    if (auto a = arrayIf())
        return *a == *other.arrayIf();
    if (auto o = objectIf())
        return *o == *other.objectIf();
    return data_ == other.data_;
}

JsonObject::JsonObject(std::initializer_list<Member> members)
    : JsonObject(std::vector<Member>(members))
{
}

JsonObject::JsonObject(std::vector<Member> members)
{
    QHash<QString, std::size_t> positions;
    members_.reserve(members.size());
    // A key keeps the position of its first appearance and takes the value of its last: a:1, b:2,
    // a:3 becomes a:3, b:2.
    for (Member& member : members) {
        auto it = positions.constFind(member.key);
        if (it == positions.cend()) {
            positions.insert(member.key, members_.size());
            members_.push_back(std::move(member));
        } else {
            members_[*it].value = std::move(member.value);
        }
    }
}

void JsonObject::insert(const QString& key, JsonValue value)
{
    // An existing key keeps its place and takes the new value; a new key goes to the end.
    for (Member& member : members_) {
        if (QAnyStringView::equal(member.key, key)) {
            member.value = std::move(value);
            return;
        }
    }
    members_.push_back({key, std::move(value)});
}

bool JsonObject::remove(QAnyStringView key)
{
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (QAnyStringView::equal(it->key, key)) {
            members_.erase(it);
            return true;
        }
    }
    return false;
}

const JsonValue* JsonObject::find(QAnyStringView key) const
{
    for (const Member& member : members_) {
        if (QAnyStringView::equal(member.key, key))
            return &member.value;
    }
    return nullptr;
}

Error jsonMemberError(QAnyStringView key, const Error& inner)
{
    // Prefixes the inner message, so wrapped failures read as a path, for example key "a": element
    // 2: expected string, found 42.
    return {QStringLiteral("key \"") + key.toString() + QStringLiteral("\": ") + inner.message};
}

Error jsonElementError(std::size_t index, const Error& inner)
{
    return {QStringLiteral("element ") + QString::number(index) + QStringLiteral(": ") + inner.message};
}

namespace detail {

Error jsonTypeError(const char* expected, const JsonValue& found)
{
    return {QStringLiteral("expected ") + QLatin1String(expected) + QStringLiteral(", found ") + found.describe()};
}

namespace {

// Exact integer value of an integral double within [-2^63, 2^64), as sign and
// magnitude; nothing for fractions, infinities and larger values.
std::optional<std::pair<bool, std::uint64_t>> integralDouble(double d)
{
    // NaN, infinities and fractions are not integers.
    if (!std::isfinite(d) || std::trunc(d) != d)
        return std::nullopt;
    if (d >= 0) {
        // 2^64 is exact as a double, so this bound is exact too.
        if (d >= 18446744073709551616.0)
            return std::nullopt;
        return std::pair{false, static_cast<std::uint64_t>(d)};
    }
    if (d < -9223372036854775808.0)
        return std::nullopt;
    return std::pair{true, static_cast<std::uint64_t>(-(d + 1)) + 1};
}

Error rangeError(const JsonValue& found, const QString& min, const QString& max)
{
    return {QStringLiteral("expected integer from ") + min + QStringLiteral(" to ") + max + QStringLiteral(", found ")
        + found.describe()};
}

// The value as sign and magnitude when it is an integer (or an integral double).
std::optional<std::pair<bool, std::uint64_t>> integerParts(const JsonValue& value, Error& error)
{
    if (auto i = std::get_if<std::int64_t>(&value.data())) {
        if (*i >= 0)
            return std::pair{false, static_cast<std::uint64_t>(*i)};
        // Negating *i + 1 rather than *i avoids overflow at INT64_MIN: -(-2^63 + 1) = 2^63 - 1,
        // and adding 1 gives 2^63.
        return std::pair{true, static_cast<std::uint64_t>(-(*i + 1)) + 1};
    }
    if (auto u = std::get_if<std::uint64_t>(&value.data()))
        return std::pair{false, *u};
    if (auto d = std::get_if<double>(&value.data())) {
        if (auto parts = integralDouble(*d))
            return parts;
        // A double with a fraction, or one out of range, gets this message; a value that is not a
        // number gets the type message instead.
        error = {QStringLiteral("expected integer, found ") + value.describe()};
        return std::nullopt;
    }
    error = jsonTypeError("integer", value);
    return std::nullopt;
}

} // namespace

Expected<std::int64_t> jsonSignedInteger(const JsonValue& value, std::int64_t min, std::int64_t max)
{
    Error error;
    auto parts = integerParts(value, error);
    if (!parts)
        return unexpected(error);
    auto [negative, magnitude] = *parts;
    constexpr std::uint64_t int64Magnitude = std::uint64_t(1) << 63; // |INT64_MIN|
    std::int64_t v = 0;
    // A negative magnitude may reach 2^63 (INT64_MIN), while a positive one may reach only 2^63 -
    // 1. So the uint64 value 2^63 fails with the range error whatever min and max are.
    bool representable = negative ? magnitude <= int64Magnitude : magnitude < int64Magnitude;
    if (representable)
        v = negative ? (magnitude == int64Magnitude ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude))
                     : std::int64_t(magnitude);
    if (!representable || v < min || v > max)
        return unexpected(rangeError(value, QString::number(min), QString::number(max)));
    return v;
}

Expected<std::uint64_t> jsonUnsignedInteger(const JsonValue& value, std::uint64_t max)
{
    Error error;
    auto parts = integerParts(value, error);
    if (!parts)
        return unexpected(error);
    auto [negative, magnitude] = *parts;
    // Any negative value with a nonzero magnitude fails, as does one above max; the message gives
    // the range as 0 to max.
    if ((negative && magnitude != 0) || magnitude > max)
        return unexpected(rangeError(value, QStringLiteral("0"), QString::number(max)));
    return magnitude;
}

} // namespace detail
} // namespace parlo::core
