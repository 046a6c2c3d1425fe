#include "core/TextDistance.h"

#include "core/GraphemeCursor.h"

#include <QHash>

namespace parlo::core::TextDistance {

namespace {

using Key = char32_t;

// Turns both texts into one integer per unit so the DP compares integers. A
// single-code-unit grapheme (the common case) is its code unit; longer clusters get
// ids above the code point range, equal clusters sharing one id.
struct Keys {
    std::vector<Key> a;
    std::vector<Key> b;
};

void appendGraphemeKeys(QStringView text, std::vector<Key>& out, QHash<QStringView, Key>& ids)
{
    out.reserve(static_cast<size_t>(text.size()));
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        const QStringView cluster = text.sliced(start, end - start);
        if (cluster.size() == 1) {
            out.push_back(cluster.front().unicode());
        } else {
            auto it = ids.constFind(cluster);
            if (it == ids.cend())
                it = ids.insert(cluster, Key(0x110000 + ids.size()));
            out.push_back(*it);
        }
        start = end;
    }
}

void appendScalarKeys(QStringView text, std::vector<Key>& out)
{
    out.reserve(static_cast<size_t>(text.size()));
    for (const char32_t c : text.toUcs4())
        out.push_back(c);
}

Keys keysOf(QStringView a, QStringView b, Unit unit)
{
    Keys keys;
    if (unit == Unit::Scalar) {
        appendScalarKeys(a, keys.a);
        appendScalarKeys(b, keys.b);
    } else {
        QHash<QStringView, Key> ids;
        appendGraphemeKeys(a, keys.a, ids);
        appendGraphemeKeys(b, keys.b, ids);
    }
    return keys;
}

} // namespace

qsizetype editDistance(QStringView a, QStringView b, Unit unit, qsizetype limit)
{
    const Keys keys = keysOf(a, b, unit);
    return editDistance(std::span<const Key>(keys.a), std::span<const Key>(keys.b), limit);
}

qsizetype lcsLength(QStringView a, QStringView b, Unit unit)
{
    const Keys keys = keysOf(a, b, unit);
    return lcsLength(std::span<const Key>(keys.a), std::span<const Key>(keys.b));
}

} // namespace parlo::core::TextDistance
