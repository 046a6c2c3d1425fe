/*
 * Rewrites text by searching every reading of the vocabulary at once through one compiled
 * ReadingAlternation. Both applyVocabulary and vocabularyMatchingIssue go through cachedReadings,
 * so checking the vocabulary and then applying it compiles it only once. The cache is a small
 * most-recently-used list shared by all callers and guarded by one mutex. Compilation happens
 * outside the lock.
 */
#include "vocabulary/VocabularyMatching.h"

#include "vocabulary/ReadingAlternation.h"

#include "core/Graphemes.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>

namespace parlo {

namespace {

using vocabulary_detail::ReadingAlternation;

// Every (reading, term) pair, longest reading first; ties keep entry and reading
// order.
std::shared_ptr<const ReadingAlternation> compileReadings(const QList<Vocabulary::Entry>& entries)
{
    // Length is the grapheme count, so a combining sequence counts as one character when readings
    // are ranked.
    struct Pair {
        ReadingAlternation::Reading reading;
        qsizetype length;
    };
    std::vector<Pair> pairs;
    for (const Vocabulary::Entry& entry : entries) {
        for (const QString& reading : entry.aliases) {
            // An empty branch would match everywhere; the parser never yields one.
            if (!reading.isEmpty())
                pairs.push_back({{reading, entry.term}, core::Graphemes::count(reading)});
        }
    }
    // Longest first makes a longer reading such as "とうきょうと" take precedence over its prefix
    // "とうきょう" at the same position. Because the sort is stable, equal lengths keep entry order and
    // then reading order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.length > b.length; });
    std::vector<ReadingAlternation::Reading> readings;
    readings.reserve(pairs.size());
    for (Pair& pair : pairs)
        readings.push_back(std::move(pair.reading));
    return std::make_shared<const ReadingAlternation>(readings);
}

// Each entry mixes in its reading count, so readings cannot shift between neighbouring entries
// without changing the hash. A collision is still caught, because a slot also compares the full
// entry lists.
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
std::shared_ptr<const ReadingAlternation> cachedReadings(const QList<Vocabulary::Entry>& entries)
{
    struct Slot {
        size_t hash;
        QList<Vocabulary::Entry> entries;
        std::shared_ptr<const ReadingAlternation> compiled;
    };
    static std::mutex mutex;
    static std::list<Slot> recent;
    constexpr size_t capacity = 4;

    const size_t hash = hashEntries(entries);
    {
        std::lock_guard lock(mutex);
        // A hit moves its slot to the front with splice, which keeps the most recent first without
        // copying the slot.
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (it->hash == hash && it->entries == entries) {
                recent.splice(recent.begin(), recent, it);
                return it->compiled;
            }
        }
    }
    // Several threads missing the same entries may each compile and each push their own slot.
    auto compiled = compileReadings(entries);
    std::lock_guard lock(mutex);
    recent.push_front({hash, entries, compiled});
    // The least recently used slot goes; an alternation already handed out stays alive through its
    // shared_ptr.
    if (recent.size() > capacity)
        recent.pop_back();
    return compiled;
}

} // namespace

QString readingPattern(const QString& reading)
{
    return ReadingAlternation::readingPattern(reading);
}

QString applyVocabulary(const QString& text, const QList<Vocabulary::Entry>& entries)
{
    // An empty text returns before any compilation or cache lookup.
    if (text.isEmpty())
        return text;
    return cachedReadings(entries)->replaceAll(text);
}

QString applyVocabulary(const QString& text, const Vocabulary& vocabulary)
{
    return applyVocabulary(text, vocabulary.entries);
}

std::optional<QString> vocabularyMatchingIssue(const QList<Vocabulary::Entry>& entries)
{
    if (cachedReadings(entries)->isValid())
        return std::nullopt;
    return QStringLiteral("辞書の読みを照合用のパターンに変換できないため、辞書による置き換えを行えません。読みを見直してください。");
}

} // namespace parlo
