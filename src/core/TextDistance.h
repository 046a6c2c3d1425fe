#pragma once

#include <QStringView>

#include <algorithm>
#include <span>
#include <vector>

// Edit distance (Levenshtein: insertion, deletion and substitution each cost 1) and
// longest-common-subsequence length, over graphemes, over scalars (code points), or
// over any sequence of comparable elements. One DP row, no allocation per cell: a
// 1,000 × 2,000 grapheme comparison takes a few milliseconds. Thread-safe.
namespace parlo::core::TextDistance {

enum class Unit {
    Grapheme, // user-perceived characters (ICU extended grapheme clusters)
    Scalar,   // Unicode code points
};

// With limit >= 0 the computation may stop early: any distance above `limit` is
// reported as limit + 1.
qsizetype editDistance(QStringView a, QStringView b, Unit unit = Unit::Grapheme,
                       qsizetype limit = -1);
qsizetype lcsLength(QStringView a, QStringView b, Unit unit = Unit::Grapheme);

template<class T>
qsizetype editDistance(std::span<const T> a, std::span<const T> b, qsizetype limit = -1)
{
    if (a.size() < b.size())
        std::swap(a, b); // the row runs over the shorter sequence
    const auto n = static_cast<qsizetype>(a.size());
    const auto m = static_cast<qsizetype>(b.size());
    if (limit >= 0 && n - m > limit)
        return limit + 1;
    if (m == 0)
        return n;
    std::vector<qsizetype> row(static_cast<size_t>(m) + 1);
    for (qsizetype j = 0; j <= m; ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= n; ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        qsizetype rowMinimum = row[0];
        const T& x = a[i - 1];
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype above = row[j];
            const qsizetype substitute = diagonal + (x == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
            rowMinimum = std::min(rowMinimum, row[j]);
        }
        if (limit >= 0 && rowMinimum > limit)
            return limit + 1;
    }
    return limit >= 0 ? std::min(row[m], limit + 1) : row[m];
}

template<class T>
qsizetype lcsLength(std::span<const T> a, std::span<const T> b)
{
    if (a.size() < b.size())
        std::swap(a, b);
    const auto m = static_cast<qsizetype>(b.size());
    if (m == 0)
        return 0;
    std::vector<qsizetype> row(static_cast<size_t>(m) + 1, 0);
    for (const T& x : a) {
        qsizetype diagonal = 0;
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : std::max(above, row[j - 1]);
            diagonal = above;
        }
    }
    return row[m];
}

} // namespace parlo::core::TextDistance
