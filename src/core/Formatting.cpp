#include "core/Formatting.h"

#include <QLocale>

#include <charconv>
#include <vector>

namespace parlo::core::Formatting {

QString decimal(double value, int decimals)
{
    // std::to_chars formats as printf does in the C locale, whatever setlocale() says.
    // QString::asprintf is locale-independent too, but rounds exact ties away from
    // zero (2.5 → "3", 0.25 → "0.3") where printf gives "2" and "0.2".
    decimals = qBound(0, decimals, 100);
    std::vector<char> buffer(330 + size_t(decimals));
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString::asprintf("%.*f", decimals, value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString groupedInteger(qint64 value)
{
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return japanese.toString(value);
}

} // namespace parlo::core::Formatting
