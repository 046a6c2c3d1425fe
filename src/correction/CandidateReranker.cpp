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

// The UTF-16 units of a text as bits (unit modulo 64): a text can only hold another
// whose bits it has all.
quint64 unitBits(QStringView text)
{
    quint64 bits = 0;
    for (const QChar c : text)
        bits |= quint64(1) << (c.unicode() % 64);
    return bits;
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
        const bool oneCharacterAtMost = TextCharacters::firstCharacter(trimmed).size() == trimmed.size();
        if (oneCharacterAtMost || seen.contains(trimmed))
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

// The end of the group that starts at `start`: the following segments with two
// candidates or more, up to maximumGroupSize in all.
qsizetype groupEnd(const QList<QStringList>& lists, qsizetype start)
{
    qsizetype end = start + 1;
    while (end < lists.size() && end - start < maximumGroupSize && lists[end].size() >= 2)
        ++end;
    return end;
}

// The screen text as scoring looks at it: case-folded, with the adjacent unit pairs
// it holds, so that a candidate with a pair the screen lacks is known not to be on
// screen without a search through the whole text.
class ScreenText {
public:
    explicit ScreenText(const QString& text) : folded_(TextCharacters::caseFolded(text))
    {
        for (qsizetype k = 1; k < folded_.size(); ++k)
            pairs_.insert(pair(folded_[k - 1], folded_[k]));
    }

    bool isEmpty() const { return folded_.isEmpty(); }

    bool contains(const QString& foldedText) const
    {
        for (qsizetype k = 1; k < foldedText.size(); ++k) {
            if (!pairs_.contains(pair(foldedText[k - 1], foldedText[k])))
                return false;
        }
        return folded_.contains(foldedText);
    }

private:
    QString folded_;
    QSet<quint32> pairs_;
};

// Scores the combinations of one group: 2 for every occurrence of a vocabulary
// spelling in the context (the text before the group, the combination, the text after
// it), and 1 when the combination is on screen.
class GroupScorer {
public:
    GroupScorer(const Spellings& vocabulary, const ScreenText& screen, const QString& before,
                const QList<QStringList>& group, const QString& after)
        : screen_(screen), foldedBefore_(TextCharacters::caseFolded(before)),
          foldedAfter_(TextCharacters::caseFolded(after))
    {
        QList<QStringList> foldedPieces{{foldedBefore_}};
        for (const QStringList& list : group) {
            QStringList texts;
            for (const QString& text : list)
                texts.append(TextCharacters::caseFolded(text));
            foldedPieces.append(texts);
        }
        foldedPieces.append({foldedAfter_});
        for (const QString& spelling : possibleSpellings(vocabulary, foldedPieces))
            relevant_.append({spelling, unitBits(spelling)});
    }

    int score(const QStringList& combination) const
    {
        const QString text = combination.join(QString());
        if (!hasKey(text))
            return 0;
        const QString foldedText = TextCharacters::caseFolded(text);
        const QString context = foldedBefore_ + foldedText + foldedAfter_;
        const quint64 contextBits = unitBits(context);
        int total = 0;
        for (const Relevant& relevant : relevant_) {
            if ((contextBits & relevant.bits) == relevant.bits)
                total += 2 * occurrences(context, relevant.spelling);
        }
        if (!screen_.isEmpty() && screen_.contains(foldedText) && TextCharacters::count(text) > 1)
            total += 1;
        return total;
    }

private:
    const ScreenText& screen_;
    QString foldedBefore_;
    QString foldedAfter_;
    // The spellings that can occur in some context of the group.
    struct Relevant {
        QString spelling;
        quint64 bits; // unitBits(spelling)
    };
    QList<Relevant> relevant_;
};

// The combination with the highest score; the recogniser's own (the first) unless
// another scores strictly higher, and of equal scores the earlier.
const QStringList& bestCombination(const QList<QStringList>& all, const GroupScorer& scorer)
{
    const QStringList& recognised = all.front();
    const QStringList* best = &recognised;
    int bestScore = scorer.score(recognised);
    for (const QStringList& combination : all) {
        if (combination == recognised)
            continue;
        if (const int score = scorer.score(combination); score > bestScore) {
            best = &combination;
            bestScore = score;
        }
    }
    return *best;
}

Result finished(const QStringList& current, QList<Change> changes)
{
    return {Characters::trimmedWhitespaceAndNewlines(current.join(QString())), std::move(changes)};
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
    for (const QStringList& segment : segments)
        lists.append(candidates(segment));
    QStringList current; // every segment's text as chosen so far
    for (const QStringList& list : lists)
        current.append(list.isEmpty() ? QString() : list.front());
    if (std::none_of(lists.begin(), lists.end(), [](const QStringList& l) { return l.size() >= 2; }))
        return finished(current, {});

    static PreparedCache<QStringList, Spellings> cache;
    const std::shared_ptr<const Spellings> vocabulary = cache.get(spellings, foldedSpellings);
    const ScreenText screen(screenText);
    QList<Change> changes;
    for (qsizetype start = 0; start < lists.size();) {
        if (lists[start].size() < 2) {
            ++start;
            continue;
        }
        const qsizetype end = groupEnd(lists, start);
        const QString before = start > 0 ? current[start - 1] : QString();
        const QString after = end < lists.size() && !lists[end].isEmpty() ? lists[end].front() : QString();
        const QList<QStringList> group = lists.mid(start, end - start);
        const GroupScorer scorer(*vocabulary, screen, before, group, after);
        const QList<QStringList> all = combinations(group);
        const QStringList& best = bestCombination(all, scorer);
        if (&best != &all.front()) {
            std::copy(best.begin(), best.end(), current.begin() + start);
            changes.append({all.front().join(QString()), best.join(QString())});
        }
        start = end;
    }
    return finished(current, changes);
}

} // namespace parlo::CandidateReranker
