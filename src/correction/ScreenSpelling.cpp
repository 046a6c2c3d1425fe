/*
 * Corrects a transcript towards spellings seen on screen by collecting candidate edits from three
 * sources into one list, then applying a non-overlapping subset. The first source is built-in
 * names whose Latin spelling appears on screen as a whole token. The second is standalone katakana
 * runs whose phonetic key matches exactly one capitalised screen word. The third is Latin
 * transcript words that differ from a screen word in case or by one edit. The dictionary set
 * shared by the katakana passes leaves a span that equals a dictionary term untouched. Edits are
 * sorted by start, longest first, before keepNonOverlapping trims them to changeLimit.
 */
#include "correction/ScreenSpelling.h"

#include "core/Characters.h"
#include "core/GraphemeCursor.h"
#include "core/Graphemes.h"
#include "correction/CommonKatakanaWords.h"
#include "correction/Logging.h"
#include "correction/PhoneticKey.h"
#include "correction/TextCharacters.h"
#include "correction/TextEdits.h"
#include "correction/WordLists.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::ScreenSpelling {

using namespace parlo::core;
using TextEdits::Edit;

namespace {

// A run of 4 to 40 ASCII letters that is not part of a longer word, a path, an
// address or a file name.
const QString kWordPattern =
    uR"((?<![A-Za-z0-9_./:@+\-])[A-Za-z]{4,40}(?![A-Za-z0-9_/@+\-]|\.[A-Za-z0-9_]))"_s;
// kWordPattern's borders without the word itself, so a name counts only as a whole token. A
// trailing period is allowed (end of sentence) but not one followed by a word character, as in a
// file name.
const QString kNameBefore = uR"((?<![A-Za-z0-9_./:@+\-]))"_s;
const QString kNameAfter = uR"((?![A-Za-z0-9_/@+\-]|\.[A-Za-z0-9_]))"_s;
// A katakana form must not touch further katakana, ー, Latin letters or digits, so a form is never
// matched inside a longer run.
const QString kFormBefore = uR"((?<![\p{Katakana}ーA-Za-z0-9_]))"_s;
const QString kFormAfter = uR"((?![\p{Katakana}ーA-Za-z0-9_]))"_s;
// The class stops at U+30FA and adds only ー (U+30FC), so ・ (U+30FB) splits a run; a run must be 3
// to 30 of these characters with no word character on either side.
const QString kKatakanaRunPattern =
    uR"((?<![A-Za-z0-9_\u30A1-\u30FA\u30FC])[\u30A1-\u30FA\u30FC]{3,30}(?![A-Za-z0-9_\u30A1-\u30FA\u30FC]))"_s;

// Graphemes are counted only when the UTF-16 length already exceeds the limit, and counting stops
// at the first grapheme past it. For example, with a limit of 1000 and 1200 units, it returns true
// at grapheme 1001.
bool hasMoreCharactersThan(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return false; // a character is at least one UTF-16 unit
    GraphemeCursor cursor(text);
    for (qsizetype n = 0; cursor.next() >= 0;) {
        if (++n > limit)
            return true;
    }
    return false;
}

// A set removes duplicates, and sorting makes later choices by index (equal.front(), the order of
// capitalised) independent of QSet iteration order.
QStringList screenWords(const QString& screen)
{
    QSet<QString> distinct;
    for (const RegexHit& hit : regexMatches(kWordPattern, screen))
        distinct.insert(hit.text);
    QStringList words(distinct.begin(), distinct.end());
    std::sort(words.begin(), words.end());
    return words;
}

// An even number of at least 4 characters whose halves are equal (ドンドン).
bool isDoubledWord(QStringView run)
{
    // For ドンドン, n is 4 and ドン equals ドン, so the result is true; ドンドンド has 5 characters and is
    // rejected.
    const QList<QStringView> characters = TextCharacters::characters(run);
    const qsizetype n = characters.size();
    if (n < 4 || n % 2 != 0)
        return false;
    return std::equal(characters.begin(), characters.begin() + n / 2, characters.begin() + n / 2);
}

Edit editFor(const RegexHit& hit, const QString& replacement)
{
    return Edit{hit.range.start, hit.range.length(), hit.text, replacement};
}

// A row is used only when its name is on screen, case-insensitively unless caseMustMatch is set;
// then every katakana form of the row is searched in the transcript.
void addKnownSpellings(const QString& transcript, const QString& screen,
                       const QSet<QString>& dictionary, QList<Edit>& edits)
{
    for (const KnownSpelling& row : knownSpellings()) {
        const QString name = row.spelling.toString();
        const Regex onScreen = Regex::compile(kNameBefore + Regex::escape(name) + kNameAfter,
                                              row.caseMustMatch ? RegexOptions{}
                                                                : RegexOption::CaseInsensitive);
        if (!onScreen.hasMatch(screen))
            continue;
        // Forms are ordered longest first by character count; the stable sort keeps table order
        // among equal lengths.
        QList<QStringView> forms(row.katakanaForms.begin(), row.katakanaForms.end());
        std::stable_sort(forms.begin(), forms.end(), [](QStringView a, QStringView b) {
            return TextCharacters::count(a) > TextCharacters::count(b);
        });
        for (const QStringView form : forms) {
            const QString pattern = kFormBefore + Regex::escape(form) + kFormAfter;
            for (const RegexHit& hit : regexMatches(pattern, transcript)) {
                // A form that is exactly a dictionary term stays as written.
                if (!dictionary.contains(hit.text))
                    edits.append(editFor(hit, name));
            }
        }
    }
}

void addKatakanaMatches(const QString& transcript, const QStringList& words,
                        const QSet<QString>& dictionary, QList<Edit>& edits)
{
    // Only screen words with an upper-case letter count, and not when their lower-case form is a
    // common English word. keys[i] belongs to capitalised[i].
    QStringList capitalised;
    for (const QString& word : words) {
        if (TextCharacters::containsUppercase(word)
            && !commonEnglishWords().contains(Characters::lowercased(word)))
            capitalised.append(word);
    }
    if (capitalised.isEmpty())
        return;
    QStringList keys;
    for (const QString& word : capitalised)
        keys.append(simplifyEnglishSpelling(word));

    // Runs that are dictionary terms, common loanwords or doubled words are skipped. The run is
    // romanised before its phonetic key is compared with each simplified English key.
    for (const RegexHit& run : regexMatches(kKatakanaRunPattern, transcript)) {
        if (dictionary.contains(run.text) || commonKatakanaWords().contains(run.text)
            || isDoubledWord(run.text))
            continue;
        const QString runKey = phoneticKey(PhoneticKey::romanizedKatakana(run.text));
        // If two screen words that differ other than by case both match, the run is ambiguous and
        // gets no edit.
        QStringList matching; // distinct ignoring case
        for (qsizetype i = 0; i < capitalised.size(); ++i) {
            if (!PhoneticKey::keysMatch(runKey, keys[i]))
                continue;
            const QString& word = capitalised[i];
            const auto same = std::find_if(matching.begin(), matching.end(), [&](const QString& kept) {
                return Characters::lowercased(kept) == Characters::lowercased(word);
            });
            if (same == matching.end())
                matching.append(word);
            else if (isMixedCase(word) && !isMixedCase(*same))
                *same = word; // of GITHUB and GitHub on screen, write GitHub
        }
        if (matching.size() == 1)
            edits.append(editFor(run, matching.front()));
    }
}

// Each Latin transcript word takes one of two routes: a case fix when a screen word equals it
// ignoring case, or otherwise a one-edit near miss.
void addLatinCorrections(const QString& transcript, const QStringList& words, QList<Edit>& edits)
{
    QStringList lowered;
    for (const QString& word : words)
        lowered.append(Characters::lowercased(word));

    for (const RegexHit& hit : regexMatches(kWordPattern, transcript)) {
        const QString& word = hit.text;
        const QString lower = Characters::lowercased(word);

        QList<qsizetype> equal;
        for (qsizetype i = 0; i < lowered.size(); ++i) {
            if (lowered[i] == lower)
                equal.append(i);
        }
        // Exact route: it applies only when exactly one screen word has this lower-case form and
        // differs in case, and it is a case-free name or mixed case (Github → GitHub). If both
        // GITHUB and GitHub are on screen, equal has two entries and nothing changes. The continue
        // keeps such words out of the near-miss route.
        if (!equal.isEmpty()) {
            const QString& screenWord = words[equal.front()];
            if (equal.size() == 1 && screenWord != word
                && (WordLists::contains(caseFreeNames(), lower) || isMixedCase(screenWord)))
                edits.append(editFor(hit, screenWord));
            continue;
        }
        if (!TextCharacters::containsUppercase(word))
            continue;

        QList<qsizetype> near;
        // Both words come from kWordPattern and so have at least 4 letters, which makes first(2)
        // safe. A screen word needs more than 4 characters, the same first two lower-case letters,
        // and exactly one edit of difference.
        for (qsizetype i = 0; i < lowered.size(); ++i) {
            if (TextCharacters::count(lowered[i]) > 4
                && lowered[i].first(2) == lower.first(2) && isOneEditApart(lowered[i], lower))
                near.append(i);
        }
        if (near.size() != 1)
            continue;
        const QString& nearWord = words[near.front()];
        const QString& nearLower = lowered[near.front()];
        bool accepted = false;
        // Two screen words have their own rules: codex accepts only listed misspellings, and
        // higgsfield needs a word of at least 8 characters. Any other word is accepted only when
        // both it and the screen word are mixed case.
        if (nearLower == u"codex")
            accepted = WordLists::contains(codexMisspellings(), word);
        else if (nearLower == u"higgsfield")
            accepted = TextCharacters::count(word) >= 8;
        else
            accepted = isMixedCase(word) && isMixedCase(nearWord);
        if (accepted)
            edits.append(editFor(hit, nearWord));
    }
}

} // namespace

// The screen is cut to screenTextLimit graphemes before the empty check, so a screen that is empty
// after the cut also returns the transcript unchanged.
Result apply(const QString& transcript, const QString& screenText, const QStringList& dictionaryTerms)
{
    const QString screen = Graphemes::prefix(screenText, screenTextLimit);
    if (screen.isEmpty() || hasMoreCharactersThan(transcript, transcriptLimit))
        return {transcript, {}};

    const QStringList words = screenWords(screen);
    const QSet<QString> dictionary(dictionaryTerms.begin(), dictionaryTerms.end());

    QList<Edit> edits;
    addKnownSpellings(transcript, screen, dictionary, edits);
    addKatakanaMatches(transcript, words, dictionary, edits);
    addLatinCorrections(transcript, words, edits);

    // The sort orders edits by start, with the longer edit first at the same start. Because it is
    // stable, edits on the same span keep the order they were added in: known spellings, then
    // katakana, then Latin.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    const QList<Edit> kept = TextEdits::keepNonOverlapping(edits, changeLimit);
    Result result{TextEdits::applied(transcript, kept), {}};
    for (const Edit& edit : kept)
        result.changes.append({edit.original, edit.replacement});
    qCDebug(correctionLog, "screen spellings: %d of %d candidate edits applied", int(kept.size()), int(edits.size()));
    return result;
}

// The set drops repeated replacements, and sorting gives a fixed order.
QStringList hintWords(const QList<Change>& changes)
{
    QSet<QString> distinct;
    for (const Change& change : changes)
        distinct.insert(change.replacement);
    QStringList words(distinct.begin(), distinct.end());
    std::sort(words.begin(), words.end());
    return words;
}

// The pattern is compiled on every call; an invalid pattern yields an empty list rather than an
// error. Ranges are in UTF-16 units.
QList<RegexHit> regexMatches(const QString& pattern, const QString& text)
{
    QList<RegexHit> hits;
    const Regex regex = Regex::compile(pattern);
    if (!regex.isValid())
        return hits;
    for (const RegexMatch& match : regex.allMatches(text))
        hits.append({match.range(), match.captured()});
    return hits;
}

// The first character is skipped, measured as a whole character, before looking for upper case.
// GitHub: "itHub" has H and there is lower case, so true. Apple has no later capital, and NASA has
// no lower case, so both are false.
bool isMixedCase(QStringView word)
{
    const QStringView first = TextCharacters::firstCharacter(word);
    return TextCharacters::containsUppercase(word.sliced(first.size()))
        && TextCharacters::containsLowercase(word);
}

// x becomes the longer list and i the first mismatch. For codex and codec, i is 4 and the rests
// match, so this is one substitution. For gtihub and github, i is 1, x[1]=y[2] and x[2]=y[1], so
// this is a swap.
bool isOneEditApart(QStringView a, QStringView b)
{
    QList<QStringView> x = TextCharacters::characters(a);
    QList<QStringView> y = TextCharacters::characters(b);
    if (x.size() < y.size())
        std::swap(x, y);
    if (x.size() - y.size() > 1 || x == y)
        return false;
    qsizetype i = 0;
    while (i < y.size() && x[i] == y[i])
        ++i;
    if (x.size() != y.size()) // deleting x[i] must give y
        return std::equal(x.begin() + i + 1, x.end(), y.begin() + i);
    if (std::equal(x.begin() + i + 1, x.end(), y.begin() + i + 1))
        return true; // one substitution
    // two adjacent characters swapped
    return i + 1 < x.size() && x[i] == y[i + 1] && x[i + 1] == y[i]
        && std::equal(x.begin() + i + 2, x.end(), y.begin() + i + 2);
}

// The set is built on the first call and then reused.
const QSet<QString>& commonKatakanaWords()
{
    static const QSet<QString> set = WordLists::toSet(CommonKatakanaWords::screenSpellingList());
    return set;
}

} // namespace parlo::ScreenSpelling
