#include "correction/CandidateReranker.h"

#include "core/Characters.h"
#include "correction/PreparedCache.h"
#include "correction/TextCharacters.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace parlo::CandidateReranker {

using namespace parlo::core;

namespace {

// Occurrences found case-insensitively, left to right, each search starting where the
// previous occurrence ended. Both texts are case-folded already.
int occurrences(const QString& foldedText, const QString& foldedNeedle)
{
    int count = 0;
    for (qsizetype at = foldedText.indexOf(foldedNeedle); at >= 0;
         at = foldedText.indexOf(foldedNeedle, at + foldedNeedle.size()))
        ++count;
    return count;
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Whether key(text) is not empty, without building it.
bool hasKey(const QString& text)
{
    if (TextCharacters::isPlainAscii(text))
        return std::any_of(text.begin(), text.end(), isAsciiLetterOrDigit);
    const QString lower = TextCharacters::lowercased(text);
    const QList<QStringView> characters = TextCharacters::characters(lower);
    return std::any_of(characters.begin(), characters.end(), [](QStringView character) {
        return TextCharacters::isLetter(character) || TextCharacters::isNumber(character);
    });
}

quint32 pair(QChar a, QChar b)
{
    return quint32(a.unicode()) << 16 | b.unicode();
}

// The vocabulary spellings as scoring uses them: trimmed, longer than one character,
// each counted once, case-folded; indexed by their first two UTF-16 units.
struct Spellings {
    QStringList spellings;
    QHash<quint32, QList<qsizetype>> byFirstPair;
};

Spellings foldedSpellings(const QStringList& spellings)
{
    Spellings result;
    QSet<QString> seen;
    for (const QString& spelling : spellings) {
        const QString trimmed = Characters::trimmedWhitespaceAndNewlines(spelling);
        if (TextCharacters::count(trimmed) <= 1 || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        const QString folded = TextCharacters::caseFolded(trimmed);
        result.byFirstPair[pair(folded[0], folded[1])].append(result.spellings.size());
        result.spellings.append(folded);
    }
    return result;
}

// The spellings that can occur in some context of a group: every adjacent pair of
// their UTF-16 units occurs in some context. `foldedPieces` are the texts each place
// of the context can hold, in order (the left neighbour, each segment's candidates,
// the right neighbour). Scoring then searches only for these spellings.
QStringList possibleSpellings(const Spellings& vocabulary, const QList<QStringList>& foldedPieces)
{
    QSet<quint32> pairs;
    QSet<QChar> lastUnits; // what the context so far can end with
    for (const QStringList& texts : foldedPieces) {
        QSet<QChar> ends;
        bool canBeEmpty = false;
        for (const QString& text : texts) {
            if (text.isEmpty()) {
                canBeEmpty = true;
                continue;
            }
            for (const QChar last : std::as_const(lastUnits))
                pairs.insert(pair(last, text.front()));
            for (qsizetype k = 1; k < text.size(); ++k)
                pairs.insert(pair(text[k - 1], text[k]));
            ends.insert(text.back());
        }
        if (canBeEmpty || texts.isEmpty())
            ends.unite(lastUnits);
        lastUnits = ends;
    }
    QStringList result;
    for (const quint32 first : std::as_const(pairs)) {
        for (const qsizetype index : vocabulary.byFirstPair.value(first)) {
            const QString& spelling = vocabulary.spellings[index];
            bool possible = true;
            for (qsizetype k = 2; k < spelling.size() && possible; ++k)
                possible = pairs.contains(pair(spelling[k - 1], spelling[k]));
            if (possible)
                result.append(spelling);
        }
    }
    return result;
}

} // namespace

QString key(const QString& text)
{
    if (TextCharacters::isPlainAscii(text)) {
        QString result;
        result.reserve(text.size());
        for (const QChar c : text) {
            if (isAsciiLetterOrDigit(c))
                result += c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() + (u'a' - u'A'))) : c;
        }
        return result;
    }
    const QString lower = TextCharacters::lowercased(text);
    QString result;
    for (const QStringView character : TextCharacters::characters(lower)) {
        if (TextCharacters::isLetter(character) || TextCharacters::isNumber(character))
            result += character;
    }
    return result;
}

QStringList candidates(const QStringList& segment)
{
    QStringList result;
    if (segment.isEmpty())
        return result;
    result.append(segment.front());
    QStringList keys{key(segment.front())};
    QSet<QString> seen{segment.front()};
    for (qsizetype i = 1; i < segment.size() && result.size() < maximumCandidates; ++i) {
        const QString& text = segment[i];
        if (seen.contains(text))
            continue;
        seen.insert(text);
        const QString textKey = key(text);
        if (textKey.isEmpty() || keys.contains(textKey))
            continue;
        result.append(text);
        keys.append(textKey);
    }
    return result;
}

QList<QStringList> combinations(const QList<QStringList>& candidateLists)
{
    QList<QStringList> result{QStringList()};
    for (const QStringList& list : candidateLists) {
        QList<QStringList> extended;
        extended.reserve(result.size() * list.size());
        for (const QStringList& combination : result) {
            for (const QString& candidate : list)
                extended.append(combination + QStringList{candidate});
        }
        result = extended;
    }
    return result;
}

Result rerank(const QList<QStringList>& segments, const QStringList& spellings,
              const QString& screenText)
{
    QList<QStringList> lists;
    QStringList current;
    for (const QStringList& segment : segments) {
        lists.append(candidates(segment));
        current.append(lists.last().isEmpty() ? QString() : lists.last().front());
    }
    const auto finish = [&](QList<Change> changes) {
        return Result{Characters::trimmedWhitespaceAndNewlines(current.join(QString())),
                      std::move(changes)};
    };
    if (std::none_of(lists.begin(), lists.end(), [](const QStringList& l) { return l.size() >= 2; }))
        return finish({});

    static PreparedCache<QStringList, Spellings> cache;
    const std::shared_ptr<const Spellings> prepared = cache.get(spellings, foldedSpellings);
    const Spellings& vocabulary = *prepared;
    const QString foldedScreen = TextCharacters::caseFolded(screenText);
    // Adjacent unit pairs of the screen text: a candidate with a pair the screen lacks
    // is not on screen, without a search through the whole screen text.
    QSet<quint32> screenPairs;
    for (qsizetype k = 1; k < foldedScreen.size(); ++k)
        screenPairs.insert(pair(foldedScreen[k - 1], foldedScreen[k]));
    const auto onScreen = [&](const QString& foldedText) {
        for (qsizetype k = 1; k < foldedText.size(); ++k) {
            if (!screenPairs.contains(pair(foldedText[k - 1], foldedText[k])))
                return false;
        }
        return foldedScreen.contains(foldedText);
    };
    QList<Change> changes;

    for (qsizetype start = 0; start < lists.size();) {
        if (lists[start].size() < 2) {
            ++start;
            continue;
        }
        qsizetype end = start + 1;
        while (end < lists.size() && end - start < maximumGroupSize && lists[end].size() >= 2)
            ++end;

        const QString before = start > 0 ? current[start - 1] : QString();
        const QString after = end < lists.size() && !lists[end].isEmpty() ? lists[end].front() : QString();
        const QList<QStringList> group = lists.mid(start, end - start);

        QList<QStringList> foldedPieces{{TextCharacters::caseFolded(before)}};
        for (const QStringList& list : group) {
            QStringList texts;
            for (const QString& text : list)
                texts.append(TextCharacters::caseFolded(text));
            foldedPieces.append(texts);
        }
        foldedPieces.append({TextCharacters::caseFolded(after)});
        const QStringList relevant = possibleSpellings(vocabulary, foldedPieces);
        const QString foldedBefore = TextCharacters::caseFolded(before);
        const QString foldedAfter = TextCharacters::caseFolded(after);

        const auto score = [&](const QStringList& combination) {
            const QString text = combination.join(QString());
            if (!hasKey(text))
                return 0;
            const QString foldedText = TextCharacters::caseFolded(text);
            const QString context = foldedBefore + foldedText + foldedAfter;
            int total = 0;
            for (const QString& spelling : relevant)
                total += 2 * occurrences(context, spelling);
            if (!foldedScreen.isEmpty() && onScreen(foldedText)
                && TextCharacters::count(text) > 1)
                total += 1;
            return total;
        };

        const QList<QStringList> all = combinations(group);
        const QStringList& recognised = all.front(); // every segment's first candidate
        const QStringList* best = &recognised;
        int bestScore = score(recognised);
        for (const QStringList& combination : all) {
            if (combination == recognised)
                continue;
            const int s = score(combination);
            if (s > bestScore) {
                best = &combination;
                bestScore = s;
            }
        }
        if (best != &recognised) {
            for (qsizetype i = 0; i < best->size(); ++i)
                current[start + i] = (*best)[i];
            changes.append({recognised.join(QString()), best->join(QString())});
        }
        start = end;
    }
    return finish(changes);
}

} // namespace parlo::CandidateReranker
