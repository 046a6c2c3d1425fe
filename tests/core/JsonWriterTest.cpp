/*
 * Tests writeJson output for each JsonFormat setting. Keys come out in declared or
 * code-point-sorted order, at every nesting level. Layout is either compact or pretty with
 * two-space indents. Slashes can be escaped or left plain, control characters are escaped,
 * integers are written exactly and doubles in shortest form. Any NaN or infinity makes writing
 * fail.
 */
#include "core/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlo::core;

namespace {

QByteArray written(const JsonValue& value, const JsonFormat& format = {})
{
    // A failed write is reported with its message, and an empty array is returned so the
    // comparison still runs.
    auto text = writeJson(value, format);
    EXPECT_TRUE(text.hasValue()) << (text ? "" : text.error().message.toStdString());
    return text ? *text : QByteArray();
}

// Declared order here is deliberately unsorted (zeta, alpha, mid), and the inner object has b
// before a, so sorting must reach nested objects.
const JsonObject nested {
    {"zeta", JsonArray {1, JsonObject {{"b", "x"}, {"a", nullptr}}}},
    {"alpha", JsonArray {}},
    {"mid", JsonObject {}},
};

} // namespace

TEST(JsonWriter, LayoutsAndKeyOrders)
{
    struct Case {
        const char* name;
        JsonFormat format;
        const char* expected;
    };
    const Case cases[] = {
        {"compact declared", {}, R"({"zeta":[1,{"b":"x","a":null}],"alpha":[],"mid":{}})"},
        {"compact sorted", {.keys = JsonKeyOrder::Sorted}, R"({"alpha":[],"mid":{},"zeta":[1,{"a":null,"b":"x"}]})"},
        {"pretty sorted", {.keys = JsonKeyOrder::Sorted, .layout = JsonLayout::Pretty},
            "{\n"
            "  \"alpha\" : [],\n"
            "  \"mid\" : {},\n"
            "  \"zeta\" : [\n"
            "    1,\n"
            "    {\n"
            "      \"a\" : null,\n"
            "      \"b\" : \"x\"\n"
            "    }\n"
            "  ]\n"
            "}"},
    };
    // The default format keeps declared order and is compact. Pretty layout puts " : " between key
    // and value and leaves empty containers as [] and {}.
    for (const Case& c : cases)
        EXPECT_EQ(written(nested, c.format), QByteArray(c.expected)) << c.name;

    // The stored form of an empty pack ledger, built in declared order.
    const JsonObject ledger {{"schemaVersion", 1}, {"packs", JsonObject {}}, {"imported", JsonArray {}}, {"edited", JsonArray {}}};
    EXPECT_EQ(written(ledger, {.keys = JsonKeyOrder::Sorted}), R"({"edited":[],"imported":[],"packs":{},"schemaVersion":1})");
    // An empty container stays on one line even in pretty layout.
    EXPECT_EQ(written(JsonArray {}, {.layout = JsonLayout::Pretty}), "[]");
}

TEST(JsonWriter, SortsKeysByCodePointNotUtf16)
{
    // U+FF5E sorts before U+1F600 by code point, after it by UTF-16 unit.
    JsonObject object;
    for (const char* key : {"b", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E", "aa", "a", "B", "Z", "\xC3\xA9", "_"})
        object.insert(QString::fromUtf8(key), 0);
    // Among ASCII keys, uppercase sorts before the underscore and the underscore before lowercase.
    // A key that is a prefix of another sorts first, so "a" comes before "aa".
    EXPECT_EQ(written(object, {.keys = JsonKeyOrder::Sorted}),
        QByteArray("{\"B\":0,\"Z\":0,\"_\":0,\"a\":0,\"aa\":0,\"b\":0,\"\xC3\xA9\":0,\"\xEF\xBD\x9E\":0,\"\xF0\x9F\x98\x80\":0}"));
}

TEST(JsonWriter, EscapesStrings)
{
    struct Case {
        QString text;
        JsonSlashes slashes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"https://a/b", JsonSlashes::Escaped, R"("https:\/\/a\/b")"},
        {"https://a/b", JsonSlashes::Plain, R"("https://a/b")"},
        {QString::fromUtf8("\b\f\n\r\t\x01\x1f\x7f"), JsonSlashes::Escaped, "\"\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\""},
        {R"(say "hi" \ bye)", JsonSlashes::Escaped, R"("say \"hi\" \\ bye")"},
        {QString::fromUtf8("日本語 é 😀 \u2028"), JsonSlashes::Escaped, QByteArray("\"日本語 é 😀 \u2028\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.text, {.slashes = c.slashes}), c.expected) << c.text.toStdString();
    // Keys follow the same rules.
    EXPECT_EQ(written(JsonObject {{"a/b", true}}), R"({"a\/b":true})");
    EXPECT_EQ(written(JsonObject {{"a/b", true}}, {.slashes = JsonSlashes::Plain}), R"({"a/b":true})");
}

TEST(JsonWriter, WritesNumbersExactlyAndShortest)
{
    struct Case {
        JsonValue value;
        const char* expected;
    };
    const Case cases[] = {
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {0.5, "0.5"},
        {1.0, "1"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-05"},
        {1e16, "10000000000000000"},
        {1e20, "1e+20"},
        {-50.0, "-50"},
        {-0.0, "-0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.value), QByteArray(c.expected)) << c.expected;
}

TEST(JsonWriter, RefusesNonFiniteNumbers)
{
    // A non-finite number anywhere, even inside an array, makes the whole write fail.
    for (double d : {std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(writeJson(JsonArray {1, d}).hasValue());
}
