/*
 * Compares a transcript with a model's candidate as lists of bare characters: graphemes with
 * full-width ASCII folded and whitespace and listed punctuation removed. deletedContent aligns the
 * two lists with a longest-common-subsequence table and reports the first removed run that is not
 * a stutter, an English filler or a small shift. sentenceEndMissing tests the tail of the
 * non-hiragana characters, and prefixDropped counts prefixed and plain uses of a character. These
 * checks share only the static sets.
 */
#include "polishing/ValidatorAlignment.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"
#include "polishing/ValidatorText.h"

#include <QHash>
#include <QSet>

#include <cstdint>
#include <limits>
#include <vector>

namespace parlo::ValidatorAlignment {

using namespace ValidatorText;
namespace Characters = core::Characters;

namespace {

// Only single-code-unit graphemes are matched against this list; longer graphemes are always kept.
const QString validationPunctuation = QStringLiteral(
    "、。，．,.！？!?：:；;「」『』（）()【】［］[]・…‥\"'“”‘’-‐–—―");

const QSet<QString>& politePrefixCharacters()
{
    static const QSet<QString> set{QStringLiteral("ご"), QStringLiteral("お")};
    return set;
}

// This wider set is what gets counted, so a candidate found after ご or お also accepts 御 as its
// prefix in either text.
const QSet<QString>& politePrefixSet()
{
    static const QSet<QString> set{QStringLiteral("ご"), QStringLiteral("お"), QStringLiteral("御")};
    return set;
}

const QSet<QString>& wordPrefixCharacters()
{
    static const QSet<QString> set{QStringLiteral("約"), QStringLiteral("再"), QStringLiteral("不"),
                                   QStringLiteral("未"), QStringLiteral("非"), QStringLiteral("無")};
    return set;
}

const QSet<QString>& englishFillerWords()
{
    static const QSet<QString> set{QStringLiteral("um"), QStringLiteral("uh"), QStringLiteral("uhm"),
                                   QStringLiteral("er"), QStringLiteral("erm"), QStringLiteral("ah"),
                                   QStringLiteral("eh"), QStringLiteral("hmm"), QStringLiteral("mm")};
    return set;
}

bool isKatakanaScalar(char32_t c)
{
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9D);
}

bool isSignificant(const QString& character)
{
    const char32_t first = Characters::firstScalar(character);
    return isKanjiScalar(first) || isKatakanaScalar(first) || isAsciiAlphanumeric(character);
}

// n is clamped to the list size so mid never gets a negative start; a shorter list comes back
// whole.
QStringList last(const QStringList& list, qsizetype n)
{
    return list.mid(list.size() - std::min(n, list.size()));
}

template<typename Keep>
QStringList filtered(const QStringList& list, Keep keep)
{
    QStringList result;
    for (const QString& character : list) {
        if (keep(character))
            result.append(character);
    }
    return result;
}

bool isKatakanaOrAsciiLetter(const QString& character)
{
    return isKatakanaOnly(character) || isAsciiLetter(character);
}

// Whether `needle` is a subsequence of `haystack`.
bool isSubsequence(const QStringList& needle, const QStringList& haystack)
{
    qsizetype matched = 0;
    // Greedy matching is enough, because taking the earliest equal item never blocks a later
    // match; an empty needle always matches.
    for (qsizetype k = 0; k < haystack.size() && matched < needle.size(); ++k) {
        if (haystack[k] == needle[matched])
            ++matched;
    }
    return matched == needle.size();
}

// The first deleted run of the alignment of `a` and `b` (ids of bare characters). The
// cell type only needs to hold the LCS length, so transcripts of up to 65,535
// characters use 16-bit cells.
template<typename Cell>
std::optional<QString> firstDeletedRun(const QStringList& a, const QStringList& b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Ids are shared by both lists, so equal graphemes get equal ints and the table compares ints
    // rather than strings.
    QHash<QString, int> ids;
    auto idOf = [&ids](const QString& character) {
        auto found = ids.constFind(character);
        if (found != ids.cend())
            return *found;
        const int id = int(ids.size());
        ids.insert(character, id);
        return id;
    };
    std::vector<int> x(static_cast<size_t>(n));
    std::vector<int> y(static_cast<size_t>(m));
    for (qsizetype i = 0; i < n; ++i)
        x[size_t(i)] = idOf(a[i]);
    for (qsizetype j = 0; j < m; ++j)
        y[size_t(j)] = idOf(b[j]);

    const size_t width = size_t(m) + 1;
    std::vector<Cell> table((size_t(n) + 1) * width, 0);
    auto at = [&](qsizetype i, qsizetype j) -> Cell& { return table[size_t(i) * width + size_t(j)]; };
    // at(i, j) is the LCS length of a[i..] and b[j..], filled backwards with row n and column m
    // left at zero; for a = A B C and b = A C, at(0, 0) = 2.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = x[size_t(i)] == y[size_t(j)] ? Cell(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    }

    // These hold the transcript characters skipped so far, where they start in a, and whether
    // candidate characters were skipped while the run was open.
    QStringList run;
    qsizetype runStart = 0;
    bool inserted = false;

    // Decides whether the run that ends before candidate position `j` is a deletion.
    auto closeRun = [&](qsizetype j) -> std::optional<QString> {
        const QStringList candidateRun = std::exchange(run, {});
        const bool replaced = std::exchange(inserted, false);
        // A run that overlaps inserted candidate text counts as a replacement, not a deletion.
        if (candidateRun.isEmpty() || replaced)
            return std::nullopt;
        if (!std::any_of(candidateRun.cbegin(), candidateRun.cend(), isSignificant))
            return std::nullopt;
        const qsizetype k = candidateRun.size();
        const qsizetype s = runStart;
        // For a = A B A B C and a run A B at s = 2 with k = 2, a[0..1] equals the run, so it is
        // treated as a stutter.
        if ((s >= k && a.mid(s - k, k) == candidateRun) || (s + 2 * k <= n && a.mid(s + k, k) == candidateRun))
            return std::nullopt; // a stutter: the run repeats its neighbour
        const QString text = candidateRun.join(QString());
        if (englishFillerWords().contains(Characters::lowercased(text)))
            return std::nullopt;
        const QStringList significant = filtered(candidateRun, isSignificant);
        // The window reaches k + 2 positions past j on each side and is clamped to b; for j = 5
        // and k = 2 it covers b[1..8].
        const qsizetype from = std::max<qsizetype>(j - k - 2, 0);
        const qsizetype to = std::min<qsizetype>(j + k + 2, m);
        if (isSubsequence(significant, b.mid(from, to - from)))
            return std::nullopt; // moved a little, not deleted
        return text;
    };

    qsizetype i = 0;
    qsizetype j = 0;
    // On a match the open run is closed. A transcript character joins the run only when skipping
    // it keeps a strictly longer LCS. Ties skip a candidate character as inserted.
    while (true) {
        if (i < n && j < m && x[size_t(i)] == y[size_t(j)]) {
            if (auto deleted = closeRun(j))
                return deleted;
            ++i;
            ++j;
        } else if (i < n && (j == m || at(i + 1, j) > at(i, j + 1))) {
            if (run.isEmpty())
                runStart = i;
            run.append(a[i]);
            ++i;
        } else if (j < m) {
            inserted = true;
            ++j;
        } else {
            // Once both lists are used up, the last open run is judged against the end of the
            // candidate.
            return closeRun(m);
        }
    }
}

} // namespace

QStringList bareCharacters(const QString& text)
{
    QStringList characters;
    for (const QString& character : core::Graphemes::split(foldFullwidthASCII(text))) {
        if (Characters::isWhitespaceOrNewline(Characters::firstScalar(character)))
            continue;
        if (character.size() == 1 && validationPunctuation.contains(character[0]))
            continue;
        characters.append(character);
    }
    return characters;
}

// The tail counts as missing when fewer than half of its characters appear, in order, in the last
// 2 × tail.size() of other; a 6-character tail with an LCS of 2 against the last 12 is missing. An
// empty tail never is.
bool tailMostlyMissing(const QStringList& tail, const QStringList& other)
{
    if (tail.isEmpty())
        return false;
    const QStringList window = last(other, 2 * tail.size());
    return 2 * lcsLength(tail, window) < tail.size();
}

bool sentenceEndMissing(const QStringList& a, const QStringList& b)
{
    auto notHiragana = [](const QString& character) { return !isHiraganaOnly(character); };
    const QStringList na = filtered(a, notHiragana);
    const QStringList nb = filtered(b, notHiragana);
    // Hiragana is ignored on both sides, and fewer than four remaining transcript characters are
    // too few to judge.
    if (na.size() < 4)
        return false;
    if (!tailMostlyMissing(last(na, 6), nb))
        return false;

    // The model may have written a katakana word in Latin letters.
    const QStringList a12 = last(na, 12);
    // With no katakana in the last twelve, the Latin-letter case cannot apply, so the missing tail
    // stands.
    if (std::none_of(a12.cbegin(), a12.cend(), isKatakanaOnly))
        return true;
    const QStringList b12 = last(nb, 12);
    if (nb.isEmpty() || std::none_of(b12.cbegin(), b12.cend(), isAsciiLetter))
        return true;
    auto neither = [](const QString& character) { return !isKatakanaOrAsciiLetter(character); };
    // Otherwise katakana and ASCII letters are removed from both sides and the tail test is
    // repeated on what remains.
    return tailMostlyMissing(last(filtered(a12, neither), 6), filtered(nb, neither));
}

bool prefixDropped(const QString& transcript, const QString& candidate)
{
    const QStringList x = bareCharacters(transcript);
    const QStringList y = bareCharacters(candidate);

    struct Candidate {
        const QSet<QString>* prefixes;
        QSet<QString> own; // a single word prefix
        QString character;
    };
    std::vector<Candidate> candidates;
    // A candidate is a kanji after ご or お, or a kanji, katakana or ASCII digit after a word prefix
    // that starts the text or does not follow a kanji.
    for (qsizetype i = 1; i < x.size(); ++i) {
        const QString& p = x[i - 1];
        const QString& c = x[i];
        const char32_t first = Characters::firstScalar(c);
        if (politePrefixCharacters().contains(p) && isKanjiScalar(first)) {
            candidates.push_back({&politePrefixSet(), {}, c});
        } else if (wordPrefixCharacters().contains(p)
                   && (isKanjiScalar(first) || isKatakanaScalar(first)
                       || (c.size() == 1 && c[0] >= u'0' && c[0] <= u'9'))
                   && (i == 1 || !isKanjiScalar(Characters::firstScalar(x[i - 2])))) {
            candidates.push_back({nullptr, {p}, c});
        }
    }

    struct Counts {
        int prefixed = 0;
        int plain = 0;
    };
    auto count = [](const QStringList& list, const QSet<QString>& prefixes, const QString& character) {
        Counts counts;
        for (qsizetype k = 0; k < list.size(); ++k) {
            if (list[k] != character)
                continue;
            if (k > 0 && prefixes.contains(list[k - 1]))
                ++counts.prefixed;
            else
                ++counts.plain;
        }
        return counts;
    };
    // A prefix counts as dropped when the candidate has fewer prefixed and more plain uses of the
    // character, for example 2 prefixed and 0 plain becoming 1 and 1.
    for (const Candidate& candidate : candidates) {
        const QSet<QString>& prefixes = candidate.prefixes ? *candidate.prefixes : candidate.own;
        const Counts before = count(x, prefixes, candidate.character);
        const Counts after = count(y, prefixes, candidate.character);
        if (after.prefixed < before.prefixed && after.plain > before.plain)
            return true;
    }
    return false;
}

std::optional<QString> deletedContent(const QString& transcript, const QString& candidate)
{
    static const core::Regex correctionMarker = core::Regex::compile(
        QStringLiteral("いや|じゃなく|ではなく|訂正|間違え|言い直|というか|っていうか"));
    // Any correction marker in the transcript turns this check off entirely.
    if (correctionMarker.hasMatch(transcript))
        return std::nullopt;
    const QStringList a = bareCharacters(transcript);
    const QStringList b = bareCharacters(candidate);
    if (a.isEmpty() || a == b)
        return std::nullopt;
    // The LCS length is bounded by the shorter list, so 16-bit cells are enough whenever either
    // list has at most 65,535 characters.
    if (std::min(a.size(), b.size()) <= std::numeric_limits<std::uint16_t>::max())
        return firstDeletedRun<std::uint16_t>(a, b);
    return firstDeletedRun<std::uint32_t>(a, b);
}

} // namespace parlo::ValidatorAlignment
