/*
 * Chooses among alternative texts for each segment so that the user's vocabulary spellings and
 * on-screen text are favoured. candidates trims each segment's alternatives. rerank groups
 * neighbouring segments that still offer a choice, and combinations enumerates every pick for a
 * group. Each pick is scored against the spellings and the screen text, and the recognised picks
 * stay unless another pick scores higher. The result is the joined text plus one change entry per
 * group that changed.
 */
#include "text/CandidateReranker.h"

#include "core/Characters.h"
#include "text/TextCharacters.h"

#include <QSet>

#include <algorithm>

namespace parlo::CandidateReranker {

using namespace parlo::core;

namespace {

// Occurrences found case-insensitively, left to right, each search starting where the
// previous occurrence ended. Both texts are case-folded already.
int occurrences(const QString& foldedText, const QString& foldedNeedle)
{
    // Matches do not overlap: "aaaa" holds "aa" twice, at 0 and 2. foldedSpellings keeps only
    // needles of more than one character, so the needle is never empty here.
    int count = 0;
    for (qsizetype at = foldedText.indexOf(foldedNeedle); at >= 0;
         at = foldedText.indexOf(foldedNeedle, at + foldedNeedle.size()))
        ++count;
    return count;
}

// A vocabulary spelling as scoring uses it: trimmed, longer than one character,
// each counted once.
QStringList foldedSpellings(const QStringList& spellings)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& spelling : spellings) {
        const QString trimmed = Characters::trimmedWhitespaceAndNewlines(spelling);
        // Duplicates are judged on the trimmed text before case folding, so "API" and "api" are
        // both kept; single characters are dropped.
        if (TextCharacters::characters(trimmed).size() <= 1 || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        result.append(Characters::caseFolded(trimmed));
    }
    return result;
}

// The spellings that can occur in some context of a group: every one of their units
// appears in the group's texts. Scoring the group's combinations then searches only
// for these.
QStringList possibleSpellings(const QStringList& folded, const QString& foldedGroupText)
{
    // A cheap filter on single code units: "abc" passes for group text "cab" even though it does
    // not occur there, so occurrences still does the real count.
    QSet<QChar> present(foldedGroupText.begin(), foldedGroupText.end());
    QStringList result;
    for (const QString& spelling : folded) {
        if (std::all_of(spelling.begin(), spelling.end(), [&](QChar c) { return present.contains(c); }))
            result.append(spelling);
    }
    return result;
}

} // namespace

QString key(const QString& text)
{
    // Lowercases and keeps only letters and digits, so "Hello, World!" and "hello world" share the
    // key "helloworld".
    const QString lower = Characters::lowercased(text);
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
    // The first alternative is always kept, even with an empty key, because rerank treats it as
    // the recognised text.
    result.append(segment.front());
    QStringList keys{key(segment.front())};
    QSet<QString> seen{segment.front()};
    // Later alternatives are dropped when they repeat a text, have no letters or digits, or share
    // a key with a kept one. For example, ["Hello.", "hello", "Hallo"] gives ["Hello.", "Hallo"].
    // Collection stops at maximumCandidates.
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
    // Starts from one empty combination and extends it by each list in order, so the first
    // combination takes every list's first candidate. Lists of 2 and 3 give 6 combinations; an
    // empty list empties the result.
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
        // An empty segment contributes an empty string, so current stays index-aligned with lists.
        current.append(lists.last().isEmpty() ? QString() : lists.last().front());
    }
    const auto finish = [&](QList<Change> changes) {
        return Result{Characters::trimmedWhitespaceAndNewlines(current.join(QString())),
                      std::move(changes)};
    };
    if (std::none_of(lists.begin(), lists.end(), [](const QStringList& l) { return l.size() >= 2; }))
        return finish({});

    const QStringList folded = foldedSpellings(spellings);
    const QString foldedScreen = Characters::caseFolded(screenText);
    QList<Change> changes;

    for (qsizetype start = 0; start < lists.size();) {
        if (lists[start].size() < 2) {
            ++start;
            continue;
        }
        qsizetype end = start + 1;
        // A group is a run of consecutive segments with at least two candidates, at most
        // maximumGroupSize long. A longer run is split, and its next part sees this group's chosen
        // text as its before.
        while (end < lists.size() && end - start < maximumGroupSize && lists[end].size() >= 2)
            ++end;

        // The chosen text before the group and the recognised text after it are added as context,
        // so a spelling crossing a group edge still counts.
        const QString before = start > 0 ? current[start - 1] : QString();
        const QString after = end < lists.size() && !lists[end].isEmpty() ? lists[end].front() : QString();
        const QList<QStringList> group = lists.mid(start, end - start);

        QString groupText = before + after;
        for (const QStringList& list : group)
            groupText += list.join(QString());
        const QStringList relevant = possibleSpellings(folded, Characters::caseFolded(groupText));
        const QString foldedBefore = Characters::caseFolded(before);
        const QString foldedAfter = Characters::caseFolded(after);

        // Two points per spelling occurrence in before + combination + after, plus one when the
        // combination (longer than one character) appears in the screen text. For example, a pick
        // completing one spelling that is also shown on screen scores 3. A pick without letters or
        // digits scores 0.
        const auto score = [&](const QStringList& combination) {
            const QString text = combination.join(QString());
            if (key(text).isEmpty())
                return 0;
            const QString foldedText = Characters::caseFolded(text);
            const QString context = foldedBefore + foldedText + foldedAfter;
            int total = 0;
            for (const QString& spelling : relevant)
                total += 2 * occurrences(context, spelling);
            if (TextCharacters::characters(text).size() > 1 && !foldedScreen.isEmpty()
                && foldedScreen.contains(foldedText))
                total += 1;
            return total;
        };

        const QList<QStringList> all = combinations(group);
        const QStringList& recognised = all.front(); // every segment's first candidate
        const QStringList* best = &recognised;
        int bestScore = score(recognised);
        // Only a strictly higher score replaces the recognised picks, so ties keep what was
        // recognised.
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
