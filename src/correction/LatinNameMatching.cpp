/*
 * Proposes edits that replace Latin-script misspellings of registered Latin names in a text.
 * prepare filters a vocabulary term and stores its lower-case form, its length in characters and
 * its English phonetic key, so the scans below avoid recomputing them. addNearMissWords takes
 * whole Latin words and accepts one only when exactly one term is one edit away and no term equals
 * it ignoring case. addMixedRuns takes a Latin prefix followed by katakana, keys both parts as one
 * sound, and accepts it when exactly one term's key is within phonetic distance. Both only append
 * to the caller's list.
 */
#include "correction/LatinNameMatching.h"

#include "core/Regex.h"
#include "correction/PhoneticKey.h"
#include "correction/ReadingMatcher.h"
#include "correction/TextCharacters.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::LatinNameMatching {

using namespace parlo::core;
using TextEdits::Edit;

namespace {

const QString kLatinTermPattern = uR"(^[A-Za-z][A-Za-z0-9 .+\-]*$)"_s;
// The look-behind and look-ahead keep out words inside paths, addresses, identifiers and file
// names such as "name.txt". A dot followed by a space is not excluded, so a word ending a sentence
// still matches.
const QString kLatinWordPattern =
    uR"((?<![A-Za-z0-9_./:@+\-])[A-Za-z][A-Za-z0-9]{4,}(?![A-Za-z0-9_/@+\-]|\.[A-Za-z0-9_]))"_s;
// Group 1 is the Latin prefix and group 2 is the katakana tail, so "Gitハブ" splits into "Git" and
// "ハブ".
const QString kMixedRunPattern = uR"((?<![A-Za-z0-9_./:@+\-])([A-Za-z][A-Za-z0-9]*)([ァ-ヺー]+))"_s;

qsizetype characterCount(QStringView text)
{
    return TextCharacters::count(text);
}

// Whether one substitution, insertion or deletion turns `x` into `y` (edit distance
// exactly 1), without the full table; `x` is not the shorter one.
template<class Sequence>
bool differsByOneEdit(const Sequence& x, const Sequence& y)
{
    // This is the precondition check: when `x` is longer by two or more, no single edit can join
    // the two.
    if (x.size() - y.size() > 1)
        return false;
    qsizetype i = 0;
    // After this loop, `i` is the first position where the two differ. For "github" against
    // "gitub", `i` is 3.
    while (i < y.size() && x[i] == y[i])
        ++i;
    if (x.size() == y.size())
        return i < x.size() && std::equal(x.begin() + i + 1, x.end(), y.begin() + i + 1);
    // With lengths that differ by one, `x[i]` is the deleted character. For "github"/"gitub", "ub"
    // equals "ub", so the result is true.
    return std::equal(x.begin() + i + 1, x.end(), y.begin() + i);
}

// `plain`: both texts are plain ASCII (TextCharacters::isPlainAscii).
bool isOneEditAway(QStringView a, QStringView b, bool plain)
{
    if (a.size() < b.size())
        std::swap(a, b);
    if (plain)
        return differsByOneEdit(a, b);
    const QList<QStringView> x = TextCharacters::characters(a);
    const QList<QStringView> y = TextCharacters::characters(b);
    // Character counts can order the two differently from UTF-16 sizes, so the longer one is
    // chosen again.
    return x.size() >= y.size() ? differsByOneEdit(x, y) : differsByOneEdit(y, x);
}

// Whether a term matches kLatinTermPattern: checked by hand, as the vocabulary is
// prepared term by term; the pattern itself only for a term with a line terminator,
// before which "$" also matches.
bool isLatinTerm(const QString& term)
{
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const auto allowed = [&](QChar c) {
        return letter(c) || (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u'+' || c == u'-';
    };
    if (!term.isEmpty() && letter(term.front()) && std::all_of(term.begin() + 1, term.end(), allowed))
        return true;
    const bool hasLineTerminator = std::any_of(term.begin(), term.end(), [](QChar c) {
        return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    });
    return hasLineTerminator && Regex::compile(kLatinTermPattern).hasMatch(term);
}

} // namespace

std::optional<Term> prepare(const QString& term)
{
    // Terms must have more than five characters: "GitHub" passes, while "Rust" and the
    // all-lower-case "github" do not.
    if (!isLatinTerm(term) || !TextCharacters::containsUppercase(term) || characterCount(term) <= 5)
        return std::nullopt;
    const QString lower = TextCharacters::lowercased(term);
    // The key is built from the term as written, because simplifyEnglishSpelling lowercases it
    // first.
    const QString key = simplifyEnglishSpelling(term);
    return Term{term, lower, TextCharacters::isPlainAscii(lower), characterCount(term), key,
                characterCount(key)};
}

void addNearMissWords(const QString& text, const QList<Term>& terms, QList<Edit>& edits)
{
    for (const RegexMatch& hit : Regex::compile(kLatinWordPattern).allMatches(text)) {
        const QString word = hit.captured();
        const qsizetype length = characterCount(word);
        // The pattern admits five-character words, but this skips them. A five-letter word is
        // therefore never corrected, even when it is one deletion from a six-letter term.
        if (length < 6)
            continue;
        const QString lower = TextCharacters::lowercased(word);
        const bool plain = TextCharacters::isPlainAscii(lower);
        const Term* candidate = nullptr;
        int candidates = 0;
        bool equalTerm = false;
        for (const Term& term : terms) {
            // A word that equals a term ignoring case is already that name, so it is left as it
            // is.
            if (term.lower == lower) {
                equalTerm = true;
                break;
            }
            if (qAbs(term.length - length) > 1)
                continue;
            // Whole UTF-16 units are compared only when both sides are plain. Otherwise the
            // comparison is made by characters.
            if (isOneEditAway(lower, term.lower, plain && term.plain)) {
                candidate = &term;
                ++candidates;
            }
        }
        // `candidates == 1` guarantees that `candidate` is set. Two terms one edit away are
        // ambiguous, so nothing is edited.
        if (!equalTerm && candidates == 1 && !ReadingMatcher::isProtectedWord(word, candidate->term))
            edits.append({hit.start(), hit.length(), word, candidate->term});
    }
}

void addMixedRuns(const QString& text, const QList<Term>& terms, const QSet<QString>& registered,
                  QList<Edit>& edits)
{
    for (const RegexMatch& hit : Regex::compile(kMixedRunPattern).allMatches(text)) {
        const QString whole = hit.captured();
        const QString latin = hit.captured(1);
        const QString katakana = hit.captured(2);
        // Runs that are already registered, short Latin or katakana parts, and ordinary English
        // words as prefixes are left alone.
        if (registered.contains(whole) || characterCount(latin) < 3 || characterCount(katakana) < 2
            || commonEnglishWords().contains(TextCharacters::lowercased(latin)))
            continue;
        // For "Gitハブ", "git" keys to "gt" and "habu" keys to "hb", so runKey is "gthb", the same
        // as the key of "GitHub". That gives distance 0 and an edit to "GitHub".
        const QString runKey = simplifyEnglishSpelling(latin)
            + phoneticKey(PhoneticKey::romanizedKatakana(katakana));
        const qsizetype runKeyLength = characterCount(runKey);
        if (runKeyLength < 4)
            continue;
        const Term* accepted = nullptr;
        int count = 0;
        for (const Term& term : terms) {
            if (qAbs(term.keyLength - runKeyLength) > 1)
                continue;
            // Short keys must match exactly. Longer keys allow distance 1, which is one edit or
            // two half-cost near pairs.
            if (phoneticDistance(runKey, term.key) <= (term.keyLength <= 3 ? 0 : 1)) {
                accepted = &term;
                ++count;
            }
        }
        if (count == 1)
            edits.append({hit.start(), hit.length(), whole, accepted->term});
    }
}

} // namespace parlo::LatinNameMatching
