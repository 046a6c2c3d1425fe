/*
 * Tests JSON reading. parseJson turns UTF-8 bytes into a JsonValue or an error. The typed getters
 * on JsonObject report mismatches as messages that name the key and show what was found. Integers
 * keep full 64-bit precision, and a value written by writeJson must parse back equal to itself.
 * The last tests list malformed text and invalid UTF-8 that parsing must reject.
 */
#include "core/JsonParser.h"
#include "core/JsonWriter.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

JsonObject parsedObject(const char* text)
{
    // Failures are recorded, but an empty object is returned so the calling test keeps running.
    auto value = parseJson(text);
    EXPECT_TRUE(value.hasValue()) << text;
    auto object = value ? value->as<JsonObject>() : Expected<JsonObject>();
    EXPECT_TRUE(object.hasValue()) << text;
    return object ? *object : JsonObject();
}

template<typename T>
QString errorOf(const Expected<T>& result)
{
    // A placeholder stands in for success, so a failed comparison shows which side unexpectedly
    // succeeded.
    return result ? QStringLiteral("<no error>") : result.error().message;
}

} // namespace

TEST(JsonReader, TypeErrorsNameTheKeyAndWhatWasFound)
{
    const JsonObject o = parsedObject(R"({"s":"x","n":5,"f":1.5,"b":true,"z":null,"l":["a",2],"big":70000})");
    // A string shows up as its type name, while numbers and null show up as their literal text. A
    // list reports the failing element index, and narrow integer types check their range: 70000
    // exceeds 65535 for uint16.
    EXPECT_EQ(errorOf(o.get<std::int64_t>("s")), R"(key "s": expected integer, found string)");
    EXPECT_EQ(errorOf(o.get<QString>("n")), R"(key "n": expected string, found 5)");
    EXPECT_EQ(errorOf(o.get<int>("f")), R"(key "f": expected integer, found 1.5)");
    EXPECT_EQ(errorOf(o.get<bool>("n")), R"(key "n": expected boolean, found 5)");
    EXPECT_EQ(errorOf(o.get<QString>("z")), R"(key "z": expected string, found null)");
    EXPECT_EQ(errorOf(o.get<QString>("missing")), R"(key "missing" is missing)");
    EXPECT_EQ(errorOf(o.get<std::vector<QString>>("l")), R"(key "l": element 1: expected string, found 2)");
    EXPECT_EQ(errorOf(o.get<std::uint16_t>("big")), R"(key "big": expected integer from 0 to 65535, found 70000)");
    EXPECT_EQ(errorOf(o.get<JsonObject>("l")), R"(key "l": expected object, found array)");

    EXPECT_EQ(*o.get<QString>("s"), "x");
    // An integer member reads as a double without error.
    EXPECT_EQ(*o.get<double>("n"), 5.0);
    EXPECT_TRUE(*o.get<bool>("b"));

    // Optional members: absent and null are "not there", another type is an error.
    EXPECT_EQ(*o.getOptional<QString>("missing"), std::nullopt);
    // getOptional yields an Expected holding an optional, so a value needs two dereferences.
    EXPECT_EQ(*o.getOptional<QString>("z"), std::nullopt);
    EXPECT_EQ(**o.getOptional<std::int64_t>("n"), 5);
    EXPECT_EQ(errorOf(o.getOptional<QString>("n")), R"(key "n": expected string, found 5)");
}

TEST(JsonReader, KeepsSixtyFourBitIntegersExact)
{
    const JsonObject o = parsedObject(
        R"({"max":9223372036854775807,"min":-9223372036854775808,"umax":18446744073709551615,)"
        R"("odd":9007199254740993,"one":1,"onePointZero":1.0,"hundred":1e2,"tooBig":18446744073709551616})");
    // These values sit at the very ends of the int64 and uint64 ranges.
    EXPECT_EQ(*o.get<std::int64_t>("max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(*o.get<std::int64_t>("min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(*o.get<std::uint64_t>("umax"), std::numeric_limits<std::uint64_t>::max());
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading it through a double would
    // give ...992, so exact equality proves integer storage.
    EXPECT_EQ(*o.get<std::int64_t>("odd"), 9007199254740993);
    // umax is out of range for int64 and min is out of range for uint64, so both reads fail
    // instead of wrapping.
    EXPECT_FALSE(o.get<std::int64_t>("umax").hasValue());
    EXPECT_FALSE(o.get<std::uint64_t>("min").hasValue());

    // 1 and 1.0 stay different; an integral double still reads as an integer.
    EXPECT_TRUE(o.find(u"one")->isInteger());
    EXPECT_TRUE(o.find(u"onePointZero")->isDouble());
    EXPECT_EQ(*o.get<int>("onePointZero"), 1);
    EXPECT_EQ(*o.get<int>("hundred"), 100);
    // 18446744073709551616 is 2^64, one past uint64 max, so it is kept as a double.
    EXPECT_TRUE(o.find(u"tooBig")->isDouble());

    // Writing back reproduces every integer digit for digit.
    auto again = writeJson(o);
    ASSERT_TRUE(again.hasValue());
    EXPECT_TRUE(again->contains("\"umax\":18446744073709551615"));
    EXPECT_TRUE(again->contains("\"odd\":9007199254740993"));
    // The double 1.0 is written in shortest form as 1. The trailing comma shows that the declared
    // key order is kept.
    EXPECT_TRUE(again->contains("\"onePointZero\":1,"));
}

TEST(JsonReader, RoundTripsWrittenValues)
{
    // The text mixes an escaped quote, a newline, a raw control character and a character outside
    // the BMP, and the list holds every value kind. Each layout must parse back to an equal value.
    const JsonValue value = JsonObject {
        {"text", QString::fromUtf8("改行\nと \"引用\" と / と \x01 と 😀")},
        {"list", JsonArray {true, false, nullptr, -3, 0.25, JsonArray {}, JsonObject {}}},
        {"nested", JsonObject {{"k", std::numeric_limits<std::int64_t>::min()}}},
    };
    for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Pretty}) {
        auto text = writeJson(value, {.layout = layout});
        ASSERT_TRUE(text.hasValue());
        auto back = parseJson(*text);
        ASSERT_TRUE(back.hasValue()) << back.error().message.toStdString();
        EXPECT_EQ(*back, value);
    }
}

TEST(JsonReader, KeepsEveryByteOrderMarkInsideStrings)
{
    // Only the mark in front of the whole text is skipped; one inside a string is text.
    const QString mark(QChar(0xFEFF));
    QStringList texts {mark, mark + u"a"_s, u"a"_s + mark, mark + mark};
    // Each character is next to a mark, so an escape or a multi-byte sequence just before the mark
    // must not make it disappear.
    for (const QString& escape : {u"/"_s, u"\\"_s, u"\""_s, u"\n"_s, u"\t"_s, u"\u00e9"_s, u"😀"_s})
        texts << escape + mark << escape + mark + escape;
    for (const QString& text : texts) {
        const JsonValue value = JsonObject {{text, text}};
        for (JsonSlashes slashes : {JsonSlashes::Plain, JsonSlashes::Escaped}) {
            auto written = writeJson(value, {.slashes = slashes});
            ASSERT_TRUE(written.hasValue());
            auto back = parseJson(*written);
            ASSERT_TRUE(back.hasValue()) << back.error().message.toStdString();
            EXPECT_EQ(*back, value) << written->toStdString();
        }
    }
    EXPECT_EQ(*parseJson("\"\\u00e9\xEF\xBB\xBF\""), JsonValue(u"é"_s + mark));
    // The leading mark is skipped and the one inside the string is kept.
    EXPECT_EQ(*parseJson("\xEF\xBB\xBF\"\xEF\xBB\xBF\""), JsonValue(mark));
}

TEST(JsonReader, ParsesEdgeForms)
{
    EXPECT_EQ(*parseJson("\xEF\xBB\xBF [1]"), JsonValue(JsonArray {1}));
    // The escaped surrogate pair combines into one character, and \/ reads as a plain slash.
    EXPECT_EQ(*parseJson(R"("\ud83d\ude00 \/ \u00e9")"), JsonValue(QString::fromUtf8("😀 / é")));
    // Underflow to zero is accepted, while the overflowing 1e400 in the invalid list is rejected.
    EXPECT_EQ(*parseJson("1e-400"), JsonValue(0.0));
    EXPECT_EQ(*parseJson("\"\""), JsonValue(QString()));
    // A repeated key keeps its first position and its last value.
    const JsonObject dup = parsedObject(R"({"a":1,"b":2,"a":3})");
    // Size 2 shows that the repeated key did not add a second member.
    ASSERT_EQ(dup.size(), 2);
    EXPECT_EQ(dup.members()[0].key, "a");
    EXPECT_EQ(*dup.get<int>("a"), 3);
}

TEST(JsonReader, RejectsInvalidTextWithAnErrorValue)
{
    // 600 nested arrays are expected to fail, so nesting depth is limited.
    const QByteArray deep = QByteArray(600, '[') + QByteArray(600, ']');
    const QByteArray invalid[] = {
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a":1,})",
        "{\"a\" 1}",
        "{a:1}",
        "'a'",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "tru",
        "nan",
        "1 2",
        "1e400",
        "\"a\nb\"",
        "\"\\x\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"abc",
        deep,
        // Invalid UTF-8: truncated, overlong, encoded surrogate, above U+10FFFF, stray bytes.
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xFF\"",
        "\"\x80\"",
        "\xFF",
    };
    for (const QByteArray& text : invalid) {
        auto result = parseJson(text);
        EXPECT_FALSE(result.hasValue()) << text.left(40).toStdString();
    }
    // Byte offsets count from 0: the truncated lead byte sits at byte 3, after the quote, a and b.
    EXPECT_EQ(errorOf(parseJson("\"ab\xC3\"")), "invalid UTF-8 at byte 3");
    // Byte 3 of "[1,]" is the closing bracket that follows the trailing comma.
    EXPECT_EQ(errorOf(parseJson("[1,]")), "invalid JSON at byte 3: unexpected character");
}
