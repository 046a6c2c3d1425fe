/*
 * Turns a JsonValue tree into UTF-8 JSON bytes in one recursive walk. writeJson makes a Writer
 * that holds the format and a single output buffer. write dispatches on the stored variant
 * alternative: numbers and strings go to the free helpers, and arrays and objects go to writeArray
 * and writeObject, which recurse with depth plus one for indentation. A non-finite double makes
 * write return false, which unwinds the whole walk, and run turns that into an error without
 * returning the partial bytes.
 */
#include "core/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace parlo::core {
namespace {

// The shortest digits that read back as `d`, laid out in decimal unless the number is
// tiny or huge (where the exponent form is what readers of such files expect).
void appendDouble(QByteArray& out, double d)
{
    char buffer[64];
    // Scientific format with no precision gives the shortest round-trip digits, always shaped
    // d.ddde±xx, so digits and exponent can be taken apart below. Example: 1234.5 gives
    // "1.2345e+03".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    std::string_view text(buffer, std::size_t(result.ptr - buffer));

    // The sign is stripped so the mantissa starts with a digit, and it is written back before
    // either layout.
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    std::string_view exponentText = text.substr(e + 1);
    int exponent = 0;
    // The '+' is skipped before parsing the exponent, so "e+03" gives 3 and "e-07" gives -7.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
        exponentText.data() + exponentText.size(), exponent);

    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits.push_back(c);
    }

    if (negative)
        out.append('-');
    // Zero comes out of to_chars with exponent 0, so it always takes the decimal branch, and -0.0
    // is written as "-0". In exponent form to_chars' own text is kept. For example, 0.00001 has
    // exponent -5 and gives 1e-05, while 0.0001 has exponent -4 and stays decimal.
    if (d != 0 && (exponent < -4 || std::fabs(d) > 18014398509481984.0 /* 2^54 */)) {
        out.append(mantissa.data(), qsizetype(mantissa.size()));
        out.append('e');
        out.append(exponentText.data(), qsizetype(exponentText.size()));
        return;
    }
    // Decimal: the point goes after (exponent + 1) digits.
    int point = exponent + 1;
    // Leading zeros: 0.00125 is "1.25e-03", so digits is "125" and point is -2, which gives "0."
    // then "00" then "125".
    if (point <= 0) {
        out.append("0.");
        out.append(QByteArray(-point, '0'));
        out.append(digits.data(), qsizetype(digits.size()));
    } else if (point >= int(digits.size())) {
        out.append(digits.data(), qsizetype(digits.size()));
        out.append(QByteArray(point - int(digits.size()), '0'));
    } else {
        // The point falls inside the digits: 1234.5 gives "12345" with point 4, so "1234.5".
        out.append(digits.data(), point);
        out.append('.');
        out.append(digits.data() + point, qsizetype(digits.size()) - point);
    }
}

void appendString(QByteArray& out, const QString& text, JsonSlashes slashes)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Escaping works on UTF-8 bytes. Every byte of a multi-byte sequence is 0x80 or above, so it
    // passes through unchanged and only ASCII specials are escaped.
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append(slashes == JsonSlashes::Escaped ? "\\/" : "/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hex[byte >> 4]);
                out.append(hex[byte & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

// One Writer serves one writeJson call, because out_ only ever grows.
class Writer {
public:
    explicit Writer(const JsonFormat& format)
        : format_(format)
    {
    }

    Expected<QByteArray> run(const JsonValue& value)
    {
        if (!write(value, 0))
            return fail(QStringLiteral("cannot write NaN or infinity as JSON"));
        return out_;
    }

private:
    bool pretty() const { return format_.layout == JsonLayout::Pretty; }

    // Compact layout writes nothing here. Pretty layout writes a line break and then two spaces
    // per depth level.
    void newline(int depth)
    {
        if (!pretty())
            return;
        out_.append('\n');
        out_.append(QByteArray(depth * 2, ' '));
    }

    bool write(const JsonValue& value, int depth)
    {
        return std::visit(
            [&](const auto& v) -> bool {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    out_.append("null");
                } else if constexpr (std::is_same_v<V, bool>) {
                    out_.append(v ? "true" : "false");
                } else if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, std::uint64_t>) {
                    out_.append(QByteArray::number(v));
                } else if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v))
                        return false;
                    appendDouble(out_, v);
                } else if constexpr (std::is_same_v<V, QString>) {
                    appendString(out_, v, format_.slashes);
                } else if constexpr (std::is_same_v<V, std::shared_ptr<const JsonArray>>) {
                    // Containers return their own result, so a NaN nested deep inside still
                    // reaches run.
                    return writeArray(*v, depth);
                } else {
                    return writeObject(*v, depth);
                }
                return true;
            },
            value.data());
    }

    bool writeArray(const JsonArray& array, int depth)
    {
        out_.append('[');
        for (std::size_t i = 0; i < array.size(); ++i) {
            // The comma goes before the newline, so it ends the previous element's line.
            if (i > 0)
                out_.append(',');
            newline(depth + 1);
            if (!write(array[i], depth + 1))
                return false;
        }
        // An empty array gets no line break and is written as [].
        if (!array.empty())
            newline(depth);
        out_.append(']');
        return true;
    }

    bool writeObject(const JsonObject& object, int depth)
    {
        // Pointers are sorted instead of members, so the object and its declared order stay
        // untouched.
        std::vector<const JsonObject::Member*> members;
        members.reserve(object.members().size());
        for (const auto& member : object)
            members.push_back(&member);
        if (format_.keys == JsonKeyOrder::Sorted) {
            // UTF-8 byte order is code point order.
            std::vector<std::pair<QByteArray, const JsonObject::Member*>> keyed;
            keyed.reserve(members.size());
            for (auto member : members)
                keyed.emplace_back(member->key.toUtf8(), member);
            // Keys in a JsonObject are unique, so even an unstable sort yields exactly one order.
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < keyed.size(); ++i)
                members[i] = keyed[i].second;
        }

        out_.append('{');
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out_.append(',');
            newline(depth + 1);
            appendString(out_, members[i]->key, format_.slashes);
            out_.append(pretty() ? " : " : ":");
            if (!write(members[i]->value, depth + 1))
                return false;
        }
        if (!members.empty())
            newline(depth);
        out_.append('}');
        return true;
    }

    JsonFormat format_;
    QByteArray out_;
};

} // namespace

Expected<QByteArray> writeJson(const JsonValue& value, const JsonFormat& format)
{
    return Writer(format).run(value);
}

} // namespace parlo::core
