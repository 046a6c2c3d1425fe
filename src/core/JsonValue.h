#pragma once

#include "core/Expected.h"

#include <QAnyStringView>
#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace parlo::core {

class JsonValue;
class JsonObject;
using JsonArray = std::vector<JsonValue>;

enum class JsonType { Null, Bool, Integer, Double, String, Array, Object };

// One JSON value. Integers and floating-point numbers stay apart (1 and 1.0 are
// different values), and integers keep all 64 bits, signed or unsigned. Cheap to copy:
// a value shares its array or object, which it never changes (build a JsonArray or
// JsonObject first, then wrap it).
//
//   JsonValue v = JsonObject{{"term", "Parlo"}, {"aliases", JsonArray{"ぱるろ"}}};
//   auto term = v.as<JsonObject>()->get<QString>("term");
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) { }
    JsonValue(bool value)
        : data_(value)
    {
    }
    template<std::integral I>
        requires(!std::same_as<I, bool>)
    JsonValue(I value)
    {
        if constexpr (std::is_unsigned_v<I>) {
            if (static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                data_ = static_cast<std::uint64_t>(value);
                return;
            }
        }
        data_ = static_cast<std::int64_t>(value);
    }
    JsonValue(double value)
        : data_(value)
    {
    }
    JsonValue(QString value)
        : data_(std::move(value))
    {
    }
    // UTF-8 text.
    JsonValue(const char* utf8)
        : data_(QString::fromUtf8(utf8))
    {
    }
    JsonValue(JsonArray array);
    JsonValue(JsonObject object);

    JsonType type() const;
    bool isNull() const { return type() == JsonType::Null; }
    bool isBool() const { return type() == JsonType::Bool; }
    bool isInteger() const { return type() == JsonType::Integer; }
    bool isDouble() const { return type() == JsonType::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return type() == JsonType::String; }
    bool isArray() const { return type() == JsonType::Array; }
    bool isObject() const { return type() == JsonType::Object; }

    // "null", "boolean", "number", "string", "array" or "object", for messages.
    QString typeName() const;
    // Short description for messages: the type name, or the number itself for numbers.
    QString describe() const;

    // Views without a copy; nullptr when the value has another type.
    const QString* stringIf() const;
    const JsonArray* arrayIf() const;
    const JsonObject* objectIf() const;

    // Strict typed reading; the error says what was expected and what was found.
    // T: bool, any integer type (range-checked; an integral number written as 1.0 or
    // 1e2 is accepted, 1.5 is not), double, QString, JsonValue, JsonArray, JsonObject,
    // or std::vector of any of these.
    template<typename T>
    Expected<T> as() const;

    // Structural equality; an integer never equals a double, object members compare
    // in order.
    bool operator==(const JsonValue& other) const;

    // The stored alternative, for code that switches over every type (the writer).
    // An unsigned integer is stored as uint64 only above the int64 range.
    using Data = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, QString,
        std::shared_ptr<const JsonArray>, std::shared_ptr<const JsonObject>>;
    const Data& data() const { return data_; }

private:
    Data data_;
};

// A JSON object whose members keep their order (insertion order, or file order when
// parsed). Keys are unique: inserting an existing key replaces its value in place.
class JsonObject {
public:
    struct Member {
        QString key;
        JsonValue value;

        bool operator==(const Member&) const = default;
    };

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);
    // A repeated key keeps its first position and its last value.
    explicit JsonObject(std::vector<Member> members);

    void insert(const QString& key, JsonValue value);
    bool remove(QAnyStringView key);

    const JsonValue* find(QAnyStringView key) const;
    bool contains(QAnyStringView key) const { return find(key) != nullptr; }
    qsizetype size() const { return qsizetype(members_.size()); }
    bool isEmpty() const { return members_.empty(); }
    const std::vector<Member>& members() const { return members_; }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

    // A required member of type T (see JsonValue::as): errors name the key, e.g.
    // key "term": expected string, found number / key "term" is missing.
    template<typename T>
    Expected<T> get(QAnyStringView key) const;

    // An optional member: absent or null gives std::nullopt; present with another
    // type is an error.
    template<typename T>
    Expected<std::optional<T>> getOptional(QAnyStringView key) const;

    bool operator==(const JsonObject&) const = default;

private:
    std::vector<Member> members_;
};

// Errors of nested reading, prefixed with where they happened:
// key "term": expected string, found number / element 3: expected string, found null.
Error jsonMemberError(QAnyStringView key, const Error& inner);
Error jsonElementError(std::size_t index, const Error& inner);

namespace detail {
Error jsonTypeError(const char* expected, const JsonValue& found);
Expected<std::int64_t> jsonSignedInteger(const JsonValue& value, std::int64_t min, std::int64_t max);
Expected<std::uint64_t> jsonUnsignedInteger(const JsonValue& value, std::uint64_t max);
} // namespace detail

template<typename T>
struct JsonDecode;

template<>
struct JsonDecode<JsonValue> {
    static Expected<JsonValue> from(const JsonValue& value) { return value; }
};

template<>
struct JsonDecode<bool> {
    static Expected<bool> from(const JsonValue& value)
    {
        if (auto b = std::get_if<bool>(&value.data()))
            return *b;
        return unexpected(detail::jsonTypeError("boolean", value));
    }
};

template<std::integral I>
    requires(!std::same_as<I, bool>)
struct JsonDecode<I> {
    static Expected<I> from(const JsonValue& value)
    {
        if constexpr (std::is_signed_v<I>) {
            auto v = detail::jsonSignedInteger(value, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
            if (!v)
                return unexpected(v.error());
            return static_cast<I>(*v);
        } else {
            auto v = detail::jsonUnsignedInteger(value, std::numeric_limits<I>::max());
            if (!v)
                return unexpected(v.error());
            return static_cast<I>(*v);
        }
    }
};

template<>
struct JsonDecode<double> {
    static Expected<double> from(const JsonValue& value)
    {
        if (auto d = std::get_if<double>(&value.data()))
            return *d;
        if (auto i = std::get_if<std::int64_t>(&value.data()))
            return static_cast<double>(*i);
        if (auto u = std::get_if<std::uint64_t>(&value.data()))
            return static_cast<double>(*u);
        return unexpected(detail::jsonTypeError("number", value));
    }
};

template<>
struct JsonDecode<QString> {
    static Expected<QString> from(const JsonValue& value)
    {
        if (auto s = value.stringIf())
            return *s;
        return unexpected(detail::jsonTypeError("string", value));
    }
};

template<>
struct JsonDecode<JsonObject> {
    static Expected<JsonObject> from(const JsonValue& value)
    {
        if (auto o = value.objectIf())
            return *o;
        return unexpected(detail::jsonTypeError("object", value));
    }
};

template<typename U>
struct JsonDecode<std::vector<U>> {
    static Expected<std::vector<U>> from(const JsonValue& value)
    {
        const JsonArray* array = value.arrayIf();
        if (!array)
            return unexpected(detail::jsonTypeError("array", value));
        std::vector<U> result;
        result.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            auto element = JsonDecode<U>::from((*array)[i]);
            if (!element)
                return unexpected(jsonElementError(i, element.error()));
            result.push_back(std::move(*element));
        }
        return result;
    }
};

template<typename T>
Expected<T> JsonValue::as() const
{
    return JsonDecode<T>::from(*this);
}

template<typename T>
Expected<T> JsonObject::get(QAnyStringView key) const
{
    const JsonValue* value = find(key);
    if (!value)
        return fail(QStringLiteral("key \"") + key.toString() + QStringLiteral("\" is missing"));
    auto decoded = value->as<T>();
    if (!decoded)
        return unexpected(jsonMemberError(key, decoded.error()));
    return decoded;
}

template<typename T>
Expected<std::optional<T>> JsonObject::getOptional(QAnyStringView key) const
{
    const JsonValue* value = find(key);
    if (!value || value->isNull())
        return std::optional<T>();
    auto decoded = value->as<T>();
    if (!decoded)
        return unexpected(jsonMemberError(key, decoded.error()));
    return std::optional<T>(std::move(*decoded));
}

// Decodes every element of an array with `decode` (JsonValue -> Expected<R>); the
// first failure stops and names the element's index.
template<typename Fn>
auto decodeEach(const JsonArray& array, Fn decode)
    -> Expected<std::vector<typename std::invoke_result_t<Fn&, const JsonValue&>::value_type>>
{
    using R = typename std::invoke_result_t<Fn&, const JsonValue&>::value_type;
    std::vector<R> result;
    result.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        auto element = decode(array[i]);
        if (!element)
            return unexpected(jsonElementError(i, element.error()));
        result.push_back(std::move(*element));
    }
    return result;
}

} // namespace parlo::core
