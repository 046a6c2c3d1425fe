/*
 * Proposes heard→written vocabulary pairs from a hand edit. Both texts are split into Latin-word
 * and katakana tokens, and the token lists are aligned by longest common subsequence. Each
 * replacement difference must pass several filters: group size, unchanged neighbouring characters,
 * matching phrase runs and length limits. Differences one matched token apart are grouped first so
 * a multi-word correction is judged as a whole. Token ranges are UTF-16 offsets into the text they
 * came from, so each range list must be passed with that same text.
 */
#include "correction/CorrectionLearner.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "correction/Logging.h"
#include "correction/TextCharacters.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlo::CorrectionLearner {

using namespace parlo::core;

namespace {

// Latin tokens start with an ASCII letter and may hold digits, straight or curly apostrophes and
// hyphens, so "Wi-Fi" is one token. Katakana tokens are runs of ァ–ヺ and ー.
const QString kTokenPattern = uR"([A-Za-z][A-Za-z0-9'’\-]*|[ァ-ヺー]+)"_s;

QStringView textOf(const QString& text, const TextRange& range)
{
    return QStringView(text).sliced(range.start, range.length());
}

QStringList tokenTexts(const QList<TextRange>& tokens, const QString& text)
{
    QStringList result;
    result.reserve(tokens.size());
    for (const TextRange& token : tokens)
        result.append(textOf(text, token).toString());
    return result;
}

qsizetype characterCount(const QString& text)
{
    return TextCharacters::count(text);
}

} // namespace

QList<TextRange> tokens(const QString& text)
{
    QList<TextRange> result;
    // The pattern is compiled on each call. An invalid pattern yields no tokens, and `suggestions`
    // then returns nothing.
    const Regex pattern = Regex::compile(kTokenPattern);
    if (!pattern.isValid())
        return result;
    for (const RegexMatch& match : pattern.allMatches(text))
        result.append(match.range());
    return result;
}

QList<Difference> align(const QStringList& heard, const QStringList& written)
{
    const qsizetype p = heard.size();
    const qsizetype q = written.size();
    qsizetype i = 0;
    // The common prefix and suffix are trimmed so the table covers only the middle. The suffix
    // bound `p - i` keeps the two trims from overlapping.
    while (i < p && i < q && heard[i] == written[i])
        ++i;
    qsizetype j = 0;
    while (j < p - i && j < q - i && heard[p - 1 - j] == written[q - 1 - j])
        ++j;

    const qsizetype n = p - i - j;
    const qsizetype m = q - i - j;
    // Identical lists give no differences. Past the limit nothing is returned rather than a
    // partial alignment; for example 201 × 200 = 40200 cells exceeds 40000.
    if ((n == 0 && m == 0) || n * m > alignmentCellLimit)
        return {};
    const auto a = [&](qsizetype x) -> const QString& { return heard[i + x]; };
    const auto b = [&](qsizetype y) -> const QString& { return written[i + y]; };

    const qsizetype width = m + 1;
    std::vector<int> table(size_t((n + 1) * width), 0);
    const auto cell = [&](qsizetype x, qsizetype y) -> int& { return table[size_t(x * width + y)]; };
    // cell(x, y) holds the LCS length of a[x..] and b[y..], filled backwards. Row n and column m
    // stay 0.
    for (qsizetype x = n - 1; x >= 0; --x) {
        for (qsizetype y = m - 1; y >= 0; --y)
            cell(x, y) = a(x) == b(y) ? cell(x + 1, y + 1) + 1
                                      : std::max(cell(x + 1, y), cell(x, y + 1));
    }

    QList<Difference> differences;
    // Records the pending unmatched stretch [x0, x) × [y0, y), shifted back to full-list indices,
    // when either side is non-empty.
    const auto flush = [&](qsizetype x0, qsizetype x, qsizetype y0, qsizetype y) {
        if (x0 < x || y0 < y)
            differences.append({i + x0, i + x, i + y0, i + y});
    };
    qsizetype x = 0;
    qsizetype y = 0;
    qsizetype x0 = 0;
    qsizetype y0 = 0;
    // Each match closes the pending stretch; on a mismatch the side that keeps the longer LCS
    // advances. Example: heard [a, x, b] and written [a, y, b] trim to [x] and [y], giving one
    // difference {1, 2, 1, 2}.
    while (true) {
        if (x == n && y == m) {
            flush(x0, x, y0, y);
            break;
        }
        if (x == n) {
            ++y;
        } else if (y == m) {
            ++x;
        } else if (a(x) == b(y)) {
            flush(x0, x, y0, y);
            x0 = ++x;
            y0 = ++y;
        } else if (cell(x, y + 1) < cell(x + 1, y)) {
            ++x;
        } else {
            ++y; // on a tie the written side advances
        }
    }
    return differences;
}

// Uses grapheme boundaries, so `before` and `after` are whole characters. An empty range returns
// both absent. Requires from < to ≤ tokens.size().
Context contextCharacters(const QList<TextRange>& tokens, qsizetype from, qsizetype to,
                          const QString& text)
{
    Context context;
    if (from >= to)
        return context;
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    const auto characterAt = [&](qsizetype index) {
        return QStringView(text).sliced(bounds[index], bounds[index + 1] - bounds[index]);
    };
    const qsizetype start = tokens[from].start;
    // upper_bound − 1 gives the character that begins at or before the first token. The scan
    // starts at the character before it.
    qsizetype k = std::upper_bound(bounds.begin(), bounds.end(), start) - bounds.begin() - 1;
    for (qsizetype index = k - 1; index >= 0; --index) {
        if (!TextCharacters::isWhiteSpace(characterAt(index))) {
            context.before = characterAt(index).toString();
            break;
        }
    }
    const qsizetype end = tokens[to - 1].end;
    k = std::lower_bound(bounds.begin(), bounds.end(), end) - bounds.begin();
    // The loop stops at `bounds.size() - 1` because `characterAt` reads `bounds[index + 1]`.
    for (qsizetype index = k; index + 1 < bounds.size(); ++index) {
        if (!TextCharacters::isWhiteSpace(characterAt(index))) {
            context.after = characterAt(index).toString();
            break;
        }
    }
    return context;
}

bool isBlankGap(QStringView gap)
{
    // Only ASCII space and tab count as blank. An empty gap counts too, so tokens that touch, such
    // as katakana directly followed by a Latin word, are joined.
    return std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

bool joinedByBlanks(const QList<TextRange>& tokens, qsizetype from, qsizetype to, const QString& text)
{
    // Ranges of zero or one token have no gaps and are always joined.
    for (qsizetype k = from + 1; k < to; ++k) {
        if (!isBlankGap(textOf(text, {tokens[k - 1].end, tokens[k].start})))
            return false;
    }
    return true;
}

QList<QStringList> phraseRuns(const QList<TextRange>& tokens, qsizetype from, qsizetype to,
                              const QString& text)
{
    QList<QStringList> runs;
    for (qsizetype k = from; k < to; ++k) {
        // A new run starts at the first token and after any gap holding more than blanks. Example:
        // "foo bar, baz" gives [[foo, bar], [baz]].
        if (k == from || !isBlankGap(textOf(text, {tokens[k - 1].end, tokens[k].start})))
            runs.append(QStringList());
        runs.last().append(textOf(text, tokens[k]).toString());
    }
    return runs;
}

// The first difference of each difference's group. Differences one token apart and
// joined by blanks on both sides form a group (「get hub」 → 「Git Hub」 changes two words
// separately).
QList<qsizetype> differenceGroups(const QList<Difference>& differences, const QList<TextRange>& heardTokens,
                                  const QString& baseline, const QList<TextRange>& writtenTokens,
                                  const QString& edited)
{
    // groupOf[k] is the index of the first difference in k's group. Joining needs exactly one
    // matched heard token between two differences and blanks across the whole span on both sides.
    QList<qsizetype> groupOf(differences.size(), 0);
    for (qsizetype k = 1; k < differences.size(); ++k) {
        const Difference& previous = differences[k - 1];
        const Difference& current = differences[k];
        const bool joined = current.heardStart - previous.heardEnd == 1
            && joinedByBlanks(heardTokens, previous.heardStart, current.heardEnd, baseline)
            && joinedByBlanks(writtenTokens, previous.writtenStart, current.writtenEnd, edited);
        groupOf[k] = joined ? groupOf[k - 1] : k;
    }
    return groupOf;
}

QList<Suggestion> suggestions(const QString& baseline, const QString& edited,
                              const QSet<Suggestion>& answered)
{
    QList<Suggestion> result;
    // Identical texts, or a side with no tokens, give no suggestions.
    if (baseline == edited)
        return result;
    const QList<TextRange> heardTokens = tokens(baseline);
    const QList<TextRange> writtenTokens = tokens(edited);
    if (heardTokens.isEmpty() || writtenTokens.isEmpty())
        return result;
    const QList<Difference> differences =
        align(tokenTexts(heardTokens, baseline), tokenTexts(writtenTokens, edited));
    if (differences.isEmpty())
        return result;

    const QList<qsizetype> groupOf = differenceGroups(differences, heardTokens, baseline, writtenTokens, edited);

    for (qsizetype k = 0; k < differences.size(); ++k) {
        const Difference& difference = differences[k];
        // Insertions and deletions are skipped here but still sit in their group and widen its
        // span.
        if (difference.heardStart == difference.heardEnd
            || difference.writtenStart == difference.writtenEnd)
            continue; // an insertion or deletion, not a replacement
        const qsizetype first = groupOf[k];
        qsizetype last = k;
        while (last + 1 < differences.size() && groupOf[last + 1] == first)
            ++last;
        // A group whose span covers more than three tokens on either side is dropped. A single
        // difference is not limited here; the per-pair word limit below applies instead.
        if (last > first
            && (differences[last].heardEnd - differences[first].heardStart > 3
                || differences[last].writtenEnd - differences[first].writtenStart > 3))
            continue;

        // The first non-white-space character on each side must match in both texts. Example:
        // heard "foo." and written "bar!" is rejected.
        if (contextCharacters(heardTokens, difference.heardStart, difference.heardEnd, baseline)
            != contextCharacters(writtenTokens, difference.writtenStart, difference.writtenEnd, edited))
            continue; // the edit also changed a neighbouring character

        const QList<QStringList> heardRuns =
            phraseRuns(heardTokens, difference.heardStart, difference.heardEnd, baseline);
        const QList<QStringList> writtenRuns =
            phraseRuns(writtenTokens, difference.writtenStart, difference.writtenEnd, edited);
        // Runs must pair one to one. Unchanged runs and pairs already answered are left out.
        if (heardRuns.size() != writtenRuns.size())
            continue;

        struct Pair {
            QStringList heard;
            QStringList written;
            Suggestion suggestion;
        };
        QList<Pair> pairs;
        for (qsizetype r = 0; r < heardRuns.size(); ++r) {
            if (heardRuns[r] == writtenRuns[r])
                continue;
            Suggestion suggestion{heardRuns[r].join(u' '), writtenRuns[r].join(u' ')};
            if (!answered.contains(suggestion))
                pairs.append({heardRuns[r], writtenRuns[r], suggestion});
        }
        // Three or more changed runs within one difference drop all of them.
        if (pairs.size() >= 3)
            continue; // a rewrite, not a correction

        for (const Pair& pair : pairs) {
            const Suggestion& suggestion = pair.suggestion;
            const qsizetype heardLength = characterCount(suggestion.heard);
            const qsizetype writtenLength = characterCount(suggestion.written);
            // A pair is kept only if each side has at most three words and they differ beyond
            // letter case. The heard side needs 3–40 characters and the written side 2–40, and
            // duplicates are skipped. Example: "github" → "GitHub" is dropped as case-only.
            if (pair.heard.size() <= 3 && pair.written.size() <= 3
                && suggestion.heard != suggestion.written
                && Characters::lowercased(suggestion.heard) != Characters::lowercased(suggestion.written)
                && heardLength >= 3 && writtenLength >= 2 && heardLength <= 40 && writtenLength <= 40
                && !result.contains(suggestion))
                result.append(suggestion);
        }
    }
    if (!result.isEmpty())
        qCDebug(correctionLog, "hand edit: %d correction suggestions", int(result.size()));
    return result;
}

} // namespace parlo::CorrectionLearner
