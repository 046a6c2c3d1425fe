/*
 * Parses glossary text into source-target entries and rewrites a text by replacing each source
 * that stands as a whole word. parse keeps only non-empty lines and hands each one to parseLine
 * with a single compiled separator pattern. apply orders the entries by source length in
 * user-perceived characters and runs one replacement per entry over the running result, checking
 * each step against a size budget from maximumLength.
 */
#include "translation/TranslationGlossary.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Lines.h"

#include <algorithm>

namespace parlo::TranslationGlossary {

std::vector<Entry> parse(const QString& text)
{
    // Whitespace around the separator is part of the match, so "cat -> 猫" splits into "cat" and
    // "猫".
    const core::Regex compiled = core::Regex::compile(QStringLiteral("\\s*(=|＝|→|->)\\s*"));
    if (!compiled.isValid())
        return {};
    const std::optional<core::Regex> separator = compiled;
    std::vector<Entry> entries;
    const QStringList lines = core::Lines::splitAtNewlines(text, core::Lines::CrLf::Together, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (auto entry = parseLine(line, separator))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<Entry> parseLine(const QString& line, const std::optional<core::Regex>& separator)
{
    const QString trimmed = core::Characters::trimmedWhitespace(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || !separator)
        return std::nullopt;
    const std::optional<core::RegexMatch> match = separator->firstMatch(trimmed);
    if (!match)
        return std::nullopt;
    Entry entry {core::Characters::trimmedWhitespace(trimmed.first(match->start())),
        core::Characters::trimmedWhitespace(trimmed.sliced(match->end()))};
    if (entry.source.isEmpty() || entry.target.isEmpty())
        return std::nullopt;
    return entry;
}

qsizetype maximumLength(const QString& text)
{
    // Eight times the UTF-16 length plus a fixed allowance, so even an empty text may grow to 4096
    // units and a 100-unit text to 4896.
    return 8 * text.size() + 4096;
}

std::optional<std::pair<QString, QStringList>> apply(const std::vector<Entry>& entries, const QString& text)
{
    std::vector<std::pair<qsizetype, const Entry*>> ordered;
    ordered.reserve(entries.size());
    for (const Entry& entry : entries)
        ordered.emplace_back(core::Graphemes::count(entry.source), &entry);
    // Longer terms first, so that a term is not broken up by a shorter one inside it.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const qint64 limit = maximumLength(text);
    QString rewritten = text;
    QStringList applied;
    for (const auto& [length, entry] : ordered) {
        // The source is escaped, so terms match literally; the lookarounds reject a letter or
        // digit on either side, so "cat" matches in "a cat." but not in "category".
        const core::Regex word = core::Regex::compile(
            QStringLiteral("(?<![\\p{L}\\p{N}])") + core::Regex::escape(entry->source) + QStringLiteral("(?![\\p{L}\\p{N}])"));
        if (!word.isValid())
            continue;
        // Counting first lets the result's size be checked before replacing: 3 matches of a 3-unit
        // source with a 10-unit target turn 1000 units into 1000 + 3 × 7 = 1021, within the limit
        // of 12096.
        const qint64 matches = word.countMatches(rewritten);
        if (matches == 0)
            continue;
        // Every match is the source itself; the length is known before anything is built.
        if (rewritten.size() + matches * (qint64(entry->target.size()) - entry->source.size()) > limit)
            return std::nullopt;
        // Later, shorter entries run over this output, so they can match inside an inserted
        // target.
        rewritten = word.replaceAllLiteral(rewritten, entry->target);
        applied.append(entry->source);
    }
    return std::pair {rewritten, applied};
}

} // namespace parlo::TranslationGlossary
