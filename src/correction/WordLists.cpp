/*
 * Linear searches over the fixed word-list spans, plus a conversion to a set for repeated lookups.
 * Every test is a plain, case-sensitive UTF-16 comparison without normalisation.
 */
#include "correction/WordLists.h"

#include <algorithm>

namespace parlo::WordLists {

QSet<QString> toSet(std::span<const QStringView> words)
{
    QSet<QString> set;
    // Duplicate words collapse into one entry, so the set may end up smaller than the span.
    set.reserve(qsizetype(words.size()));
    for (const QStringView word : words)
        set.insert(word.toString());
    return set;
}

bool contains(std::span<const QStringView> words, QStringView word)
{
    // Compares whole words; an empty span gives false.
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool startsWithAny(QStringView text, std::span<const QStringView> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](QStringView prefix) { return text.startsWith(prefix); });
}

bool endsWithAny(QStringView text, std::span<const QStringView> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](QStringView suffix) { return text.endsWith(suffix); });
}

bool containsAny(QStringView text, std::span<const QStringView> words)
{
    // A substring test, so an entry found anywhere inside text counts, e.g. "えー" inside "えーと".
    return std::any_of(words.begin(), words.end(), [&](QStringView word) { return text.contains(word); });
}

} // namespace parlo::WordLists
