#include "vocabulary/VocabularyMatching.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>

namespace parlo {

namespace {

using core::RegexAlternation;

enum class Edge { Latin, Katakana, Other };

Edge edgeKind(QStringView character)
{
    const char32_t first = core::Characters::firstScalar(character);
    if (character.size() == 1
        && ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')
            || (first >= u'0' && first <= u'9') || first == u'_'))
        return Edge::Latin;
    if ((first >= 0x30A1 && first <= 0x30FA) || first == 0x30FC)
        return Edge::Katakana;
    return Edge::Other;
}

// The reading with its guards, without the enclosing group.
QString guardedReading(const QString& reading)
{
    const QList<qsizetype> bounds = core::Graphemes::boundaries(reading);
    if (bounds.size() < 2)
        return {};
    const QStringView text(reading);
    const Edge front = edgeKind(text.sliced(0, bounds[1]));
    const Edge back = edgeKind(text.sliced(bounds[bounds.size() - 2]));
    QString pattern;
    if (front == Edge::Latin)
        pattern += QStringLiteral("(?<![A-Za-z0-9_])");
    else if (front == Edge::Katakana)
        pattern += QStringLiteral("(?<![\\u30A1-\\u30FA\\u30FC])");
    pattern += core::Regex::escape(reading);
    if (back == Edge::Latin)
        pattern += QStringLiteral("(?![A-Za-z0-9_])");
    else if (back == Edge::Katakana)
        pattern += QStringLiteral("(?![\\u30A1-\\u30FA\\u30FC])");
    return pattern;
}

// The alternation of every reading of a vocabulary, with the term of each branch.
struct CompiledReadings {
    std::optional<RegexAlternation> alternation; // nothing when there are no readings
    QStringList terms;

    bool failed() const { return alternation && !alternation->isValid(); }
};

std::shared_ptr<const CompiledReadings> compileReadings(const QList<Vocabulary::Entry>& entries)
{
    struct Pair {
        const QString* reading;
        const QString* term;
        qsizetype length;
    };
    std::vector<Pair> pairs;
    for (const Vocabulary::Entry& entry : entries) {
        for (const QString& reading : entry.aliases) {
            // An empty branch would match everywhere; the parser never yields one.
            if (!reading.isEmpty())
                pairs.push_back({&reading, &entry.term, core::Graphemes::count(reading)});
        }
    }
    auto compiled = std::make_shared<CompiledReadings>();
    if (pairs.empty())
        return compiled;
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.length > b.length; });
    QStringList branches;
    branches.reserve(qsizetype(pairs.size()));
    compiled->terms.reserve(qsizetype(pairs.size()));
    for (const Pair& pair : pairs) {
        branches.append(guardedReading(*pair.reading));
        compiled->terms.append(*pair.term);
    }
    compiled->alternation = RegexAlternation::compile(branches, core::RegexOption::CaseInsensitive);
    return compiled;
}

size_t hashEntries(const QList<Vocabulary::Entry>& entries)
{
    size_t seed = qHash(entries.size());
    for (const Vocabulary::Entry& entry : entries) {
        seed = qHashMulti(seed, entry.term, entry.aliases.size());
        for (const QString& reading : entry.aliases)
            seed = qHashMulti(seed, reading);
    }
    return seed;
}

// A few recently used vocabularies: the session alternates between at most a couple
// (the text in effect, a comparison run), and building the alternation of 800
// entries costs far more than one search.
std::shared_ptr<const CompiledReadings> cachedReadings(const QList<Vocabulary::Entry>& entries)
{
    struct Slot {
        size_t hash;
        QList<Vocabulary::Entry> entries;
        std::shared_ptr<const CompiledReadings> compiled;
    };
    static std::mutex mutex;
    static std::list<Slot> recent;
    constexpr size_t capacity = 4;

    const size_t hash = hashEntries(entries);
    {
        std::lock_guard lock(mutex);
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (it->hash == hash && it->entries == entries) {
                recent.splice(recent.begin(), recent, it);
                return it->compiled;
            }
        }
    }
    auto compiled = compileReadings(entries);
    std::lock_guard lock(mutex);
    recent.push_front({hash, entries, compiled});
    if (recent.size() > capacity)
        recent.pop_back();
    return compiled;
}

} // namespace

QString readingPattern(const QString& reading)
{
    return u'(' + guardedReading(reading) + u')';
}

QString applyVocabulary(const QString& text, const QList<Vocabulary::Entry>& entries)
{
    if (text.isEmpty())
        return text;
    const auto compiled = cachedReadings(entries);
    if (!compiled->alternation || !compiled->alternation->isValid())
        return text;
    const QList<core::AlternationMatch> matches = compiled->alternation->allMatches(text);
    if (matches.isEmpty())
        return text;
    // Matching is finished before anything is replaced, so a term is never matched
    // again.
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype copied = 0;
    for (const core::AlternationMatch& match : matches) {
        if (match.branch < 0)
            continue;
        result += QStringView(text).sliced(copied, match.range.start - copied);
        result += compiled->terms[match.branch];
        copied = match.range.end;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

QString applyVocabulary(const QString& text, const Vocabulary& vocabulary)
{
    return applyVocabulary(text, vocabulary.entries);
}

std::optional<QString> vocabularyMatchingIssue(const QList<Vocabulary::Entry>& entries)
{
    if (!cachedReadings(entries)->failed())
        return std::nullopt;
    return QStringLiteral("辞書の読みを照合用のパターンに変換できないため、辞書による置き換えを行えません。読みを見直してください。");
}

} // namespace parlo
