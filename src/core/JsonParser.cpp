/*
 * Checks UTF-8 JSON byte by byte and builds a JsonValue tree by recursive descent. run() skips one
 * byte-order mark, parses a single value and then allows only whitespace. parseValue dispatches on
 * the first byte to the readers for objects, arrays, strings, literals and numbers, which advance
 * the shared pos_ and pass a nesting depth down. The first failure stores its message in error_
 * and returns false up every level, so nothing is read after it.
 */
#include "core/JsonParser.h"

#include <QHash>
#include <QStringDecoder>

#include <charconv>
#include <cmath>

namespace parlo::core {
namespace {

// Containers are counted from 1 at the outermost, so 512 nested arrays or objects pass and the
// 513th fails, which bounds the recursion.
constexpr int maximumDepth = 512;

// Validated UTF-8 as text. QString::fromUtf8 drops a byte-order mark at the start of
// what it decodes, which inside a string is a character like any other.
QString decodeUtf8(QByteArrayView bytes)
{
    // ConvertInitialBom keeps a leading U+FEFF as a character. Stateless suits runs that hold only
    // complete sequences already checked by takeUtf8Sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

class Parser {
public:
    explicit Parser(QByteArrayView text)
        : text_(text)
    {
    }

    Expected<JsonValue> run()
    {
        // Offsets in errors still count from the first byte of the input, mark included.
        if (text_.startsWith("\xEF\xBB\xBF"))
            pos_ = 3;
        skipSpace();
        JsonValue value;
        if (!parseValue(value, 0))
            return unexpected(error_);
        skipSpace();
        // A second value or any other byte that is not whitespace fails at its first byte.
        if (pos_ != text_.size()) {
            failAt("unexpected text after the value");
            return unexpected(error_);
        }
        return value;
    }

private:
    bool failAt(const char* what)
    {
        // The offset is pos_ as it stands, so a reader that wants the error at a token's start
        // resets pos_ first, as parseNumber does.
        error_ = {QStringLiteral("invalid JSON at byte %1: %2").arg(pos_).arg(QLatin1String(what))};
        return false;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // 0 at the end matches no byte the readers look for, so their loops and checks stop there
    // without their own end test.
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(text_[pos_]); }

    void skipSpace()
    {
        while (!atEnd()) {
            char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++pos_;
        }
    }

    bool expectWord(const char* word, JsonValue result, JsonValue& value)
    {
        QByteArrayView w(word);
        // pos_ stays put on a mismatch, so "tru" or "nul" fails at its first letter. Bytes after a
        // whole word are left to the caller, so "truex" fails at the x.
        if (text_.sliced(pos_).startsWith(w)) {
            pos_ += w.size();
            value = std::move(result);
            return true;
        }
        return failAt("unexpected character");
    }

    bool parseValue(JsonValue& value, int depth)
    {
        if (atEnd())
            return failAt("unexpected end of text");
        switch (peek()) {
        case '{':
            return parseObject(value, depth + 1);
        case '[':
            return parseArray(value, depth + 1);
        case '"': {
            QString s;
            if (!parseString(s))
                return false;
            value = std::move(s);
            return true;
        }
        case 't':
            return expectWord("true", true, value);
        case 'f':
            return expectWord("false", false, value);
        case 'n':
            return expectWord("null", nullptr, value);
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return parseNumber(value);
            return failAt("unexpected character");
        }
    }

    bool parseObject(JsonValue& value, int depth)
    {
        if (depth > maximumDepth)
            return failAt("nested too deeply");
        ++pos_; // {
        std::vector<JsonObject::Member> members;
        skipSpace();
        // An empty object is accepted only directly after '{'. After a comma, a '}' fails as
        // "expected a key", so trailing commas are refused.
        if (peek() == '}') {
            ++pos_;
            value = JsonObject();
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"')
                return failAt("expected a key");
            QString key;
            if (!parseString(key))
                return false;
            skipSpace();
            if (peek() != ':')
                return failAt("expected ':'");
            ++pos_;
            skipSpace();
            JsonValue member;
            if (!parseValue(member, depth))
                return false;
            // Repeated keys are all collected here; JsonObject's constructor folds them into the
            // first position with the last value.
            members.push_back({std::move(key), std::move(member)});
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                value = JsonObject(std::move(members));
                return true;
            }
            return failAt("expected ',' or '}'");
        }
    }

    bool parseArray(JsonValue& value, int depth)
    {
        if (depth > maximumDepth)
            return failAt("nested too deeply");
        ++pos_; // [
        JsonArray array;
        skipSpace();
        // Likewise "[1,]" fails: after the comma, ']' reaches parseValue as an unexpected
        // character.
        if (peek() == ']') {
            ++pos_;
            value = std::move(array);
            return true;
        }
        for (;;) {
            skipSpace();
            JsonValue element;
            if (!parseValue(element, depth))
                return false;
            array.push_back(std::move(element));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                value = std::move(array);
                return true;
            }
            return failAt("expected ',' or ']'");
        }
    }

    bool parseNumber(JsonValue& value)
    {
        // The grammar is checked before any conversion. A leading '0' takes no further digits, so
        // "01" yields 0 and the '1' then fails as unexpected text. The '.' and the exponent each
        // need at least one digit.
        const qsizetype start = pos_;
        bool integral = true;
        if (peek() == '-')
            ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        } else {
            return failAt("invalid number");
        }
        if (peek() == '.') {
            integral = false;
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9'))
                return failAt("invalid number");
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++pos_;
            if (peek() == '+' || peek() == '-')
                ++pos_;
            if (!(peek() >= '0' && peek() <= '9'))
                return failAt("invalid number");
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // Integers are tried as int64, then as uint64 for 2^63 to 2^64 - 1. A minus sign fails the
        // unsigned parse, so larger magnitudes of either sign fall through to a double.
        if (integral) {
            std::int64_t i = 0;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                value = i;
                return true;
            }
            std::uint64_t u = 0;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                value = u;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(first, last, d);
        // An out-of-range report is sorted by underflows(). A tiny literal such as 1e-400 becomes
        // a zero with the literal's sign; a huge one such as 1e400 fails at the literal's first
        // byte.
        if (r.ec == std::errc::result_out_of_range) {
            if (!underflows(QByteArrayView(first, last))) {
                pos_ = start;
                return failAt("number out of range");
            }
            d = *first == '-' ? -0.0 : 0.0;
        } else if (r.ec != std::errc() || r.ptr != last) {
            pos_ = start;
            return failAt("invalid number");
        }
        value = d;
        return true;
    }

    // For a literal out of the double range: true when it is too small rather than
    // too large, judged by the decimal position of its first significant digit.
    static bool underflows(QByteArrayView literal)
    {
        // Either exponent letter is accepted; for "1.5e-400" the exponent read is -400.
        qsizetype e = literal.indexOf('e');
        if (e < 0)
            e = literal.indexOf('E');
        QByteArrayView mantissa = e < 0 ? literal : literal.first(e);
        long long exponent = e < 0 ? 0 : literal.sliced(e + 1).toByteArray().toLongLong();
        if (mantissa.startsWith('-'))
            mantissa = mantissa.sliced(1);
        qsizetype point = mantissa.indexOf('.');
        QByteArrayView integer = point < 0 ? mantissa : mantissa.first(point);
        while (integer.startsWith('0'))
            integer = integer.sliced(1);
        // With n integer digits left after leading zeros, the value is at least 10^(n - 1 +
        // exponent). "12e-400" gives 2 - 400 <= 0, an underflow, while "12e400" gives 402, an
        // overflow.
        if (!integer.isEmpty())
            return qsizetype(integer.size()) + exponent <= 0;
        return true; // only a fraction: the value is below 1 before the exponent, which must be negative
    }

    // Appends the UTF-8 sequence starting at pos_ (already known not to be ASCII)
    // after checking it: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool takeUtf8Sequence()
    {
        const unsigned char lead = peek();
        int length = 0;
        char32_t min = 0;
        char32_t cp = 0;
        // C0, C1 and F5 to FF are refused as leads at once: C0 and C1 begin only overlong forms,
        // and F5 and above only values past U+10FFFF. Continuation bytes 80 to BF cannot lead
        // either.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, min = 0x80, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, min = 0x800, cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, min = 0x10000, cp = lead & 0x07;
        } else {
            return invalidUtf8();
        }
        // A sequence cut short by the end of the text fails instead of being read past the end.
        if (pos_ + length > text_.size())
            return invalidUtf8();
        for (int i = 1; i < length; ++i) {
            auto byte = static_cast<unsigned char>(text_[pos_ + i]);
            if ((byte & 0xC0) != 0x80)
                return invalidUtf8();
            cp = (cp << 6) | (byte & 0x3F);
        }
        // min catches overlong forms: E0 80 80 decodes to 0, which is below 0x800. Surrogate code
        // points are not valid in UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return invalidUtf8();
        // The bytes are only skipped here; they stay in the run that flushRun decodes later.
        pos_ += length;
        return true;
    }

    bool invalidUtf8()
    {
        error_ = {QStringLiteral("invalid UTF-8 at byte %1").arg(pos_)};
        return false;
    }

    bool hex4(char16_t& unit)
    {
        if (pos_ + 4 > text_.size())
            return failAt("invalid \\u escape");
        // Either case is accepted, so "00e9" gives 0xE9. pos_ advances only when all four are hex
        // digits, so an error points at the first of them.
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_ + i];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f')       ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')       ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return failAt("invalid \\u escape");
            unit = char16_t(unit * 16 + digit);
        }
        pos_ += 4;
        return true;
    }

    bool parseString(QString& result)
    {
        ++pos_; // opening quote
        // runStart marks a stretch of bytes that need no unescaping; the stretch is decoded in one
        // go at the next escape or at the closing quote.
        qsizetype runStart = pos_;
        const auto flushRun = [&] {
            if (pos_ > runStart)
                result += decodeUtf8(text_.sliced(runStart, pos_ - runStart));
        };
        for (;;) {
            if (atEnd())
                return failAt("unterminated string");
            const unsigned char c = peek();
            if (c == '"') {
                flushRun();
                ++pos_;
                return true;
            }
            // Raw bytes below 0x20, such as a literal newline or tab, must be written as escapes.
            if (c < 0x20)
                return failAt("control character in string");
            if (c >= 0x80) {
                if (!takeUtf8Sequence())
                    return false;
                continue;
            }
            if (c != '\\') {
                ++pos_;
                continue;
            }
            flushRun();
            ++pos_;
            if (!takeEscape(result))
                return false;
            // The escape's text is already appended, so the next run starts after it.
            runStart = pos_;
        }
    }

    // The escape after a backslash, appended to `result`.
    bool takeEscape(QString& result)
    {
        if (atEnd())
            return failAt("unterminated string");
        const char escape = text_[pos_++];
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            result += QLatin1Char(escape);
            return true;
        case 'b':
            result += QLatin1Char('\b');
            return true;
        case 'f':
            result += QLatin1Char('\f');
            return true;
        case 'n':
            result += QLatin1Char('\n');
            return true;
        case 'r':
            result += QLatin1Char('\r');
            return true;
        case 't':
            result += QLatin1Char('\t');
            return true;
        case 'u':
            return takeUnicodeEscape(result);
        default:
            // Steps back so the error points at the letter after the backslash.
            --pos_;
            return failAt("invalid escape");
        }
    }

    // A \u escape (after the "u"): one UTF-16 unit, or a surrogate pair written as two.
    bool takeUnicodeEscape(QString& result)
    {
        char16_t unit = 0;
        if (!hex4(unit))
            return false;
        if (QChar::isLowSurrogate(unit))
            return failAt("unpaired surrogate escape");
        if (!QChar::isHighSurrogate(unit)) {
            result += QChar(unit);
            return true;
        }
        char16_t low = 0;
        if (!text_.sliced(pos_).startsWith("\\u"))
            return failAt("unpaired surrogate escape");
        pos_ += 2;
        if (!hex4(low))
            return false;
        if (!QChar::isLowSurrogate(low))
            return failAt("unpaired surrogate escape");
        result += QChar(unit);
        result += QChar(low);
        return true;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
    Error error_;
};

} // namespace

Expected<JsonValue> parseJson(QByteArrayView utf8)
{
    return Parser(utf8).run();
}

} // namespace parlo::core
