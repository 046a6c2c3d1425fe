/*
 * Implements the converting readers of SettingsStore on top of the virtual object. Each reader
 * fetches the stored value once and converts it according to its type, and the helpers above parse
 * text and clamp out-of-range numbers.
 */
#include "platform/settings/SettingsStore.h"

#include "core/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace parlo::platform {
namespace {

// The text after leading white space and a "+" sign, as Latin-1 bytes for from_chars.
QByteArray numericText(const QString& text)
{
    QByteArray bytes = text.trimmed().toLatin1();
    // std::from_chars accepts a minus sign but not a plus, so "+7" is reduced to "7".
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    return bytes;
}

std::int64_t leadingInteger(const QString& text)
{
    const QByteArray bytes = numericText(text);
    std::int64_t value = 0;
    // Parses the leading digits and ignores what follows: "42abc" gives 42, and "abc" gives 0.
    auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // Too many digits saturate: "99999999999999999999" gives the int64 maximum, and the same
    // digits with a minus sign give the minimum.
    if (result.ec == std::errc::result_out_of_range)
        return bytes.startsWith('-') ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return result.ec == std::errc() ? value : 0;
}

double leadingDouble(const QString& text)
{
    const QByteArray bytes = numericText(text);
    double value = 0;
    auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // The same leading parse for doubles: "1.5e3x" gives 1500, while text that is not a number or
    // is out of range gives 0.
    return result.ec == std::errc() ? value : 0.0;
}

std::int64_t truncated(double d)
{
    if (std::isnan(d))
        return 0;
    // The literal rounds to 2^63, the first double above the int64 range. Inside the range the
    // cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

} // namespace

bool SettingsStore::boolValue(const QString& key) const
{
    auto stored = object(key);
    if (!stored)
        return false;
    if (auto b = stored->as<bool>())
        return *b;
    if (auto i = stored->as<std::int64_t>())
        return *i != 0;
    if (auto d = stored->as<double>())
        return *d != 0;
    if (auto s = stored->as<QString>()) {
        const QString t = s->trimmed();
        if (t.compare(u"yes", Qt::CaseInsensitive) == 0 || t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        // Texts other than yes or true fall back to the leading integer: "2" and "1.5" are true,
        // while "0.5" and "no" are false.
        return leadingInteger(t) != 0;
    }
    return false;
}

std::int64_t SettingsStore::integerValue(const QString& key) const
{
    auto stored = object(key);
    if (!stored)
        return 0;
    if (auto i = stored->as<std::int64_t>())
        return *i;
    // Doubles truncate and saturate: 1e30 gives the int64 maximum, and NaN gives 0.
    if (auto d = stored->as<double>())
        return truncated(*d);
    if (auto b = stored->as<bool>())
        return *b ? 1 : 0;
    if (auto s = stored->as<QString>())
        return leadingInteger(*s);
    return 0;
}

double SettingsStore::doubleValue(const QString& key) const
{
    auto stored = object(key);
    if (!stored)
        return 0;
    if (auto d = stored->as<double>())
        return *d;
    if (auto i = stored->as<std::int64_t>())
        return static_cast<double>(*i);
    if (auto b = stored->as<bool>())
        return *b ? 1 : 0;
    if (auto s = stored->as<QString>())
        return leadingDouble(*s);
    return 0;
}

QString SettingsStore::stringValue(const QString& key) const
{
    auto stored = object(key);
    if (!stored)
        return {};
    if (auto s = stored->as<QString>())
        return *s;
    if (auto i = stored->as<std::int64_t>())
        return QString::number(*i);
    if (auto b = stored->as<bool>())
        return *b ? QStringLiteral("1") : QStringLiteral("0");
    if (auto d = stored->as<double>()) {
        // Uses the JSON writer's number text, so a double read as a string matches its form in the
        // file. QString::number is the fallback when the writer fails.
        auto text = core::writeJson(*d);
        return text ? QString::fromLatin1(*text) : QString::number(*d);
    }
    return {};
}

} // namespace parlo::platform
