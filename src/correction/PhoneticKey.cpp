/*
 * Reduces Latin text to a consonant key and compares keys by a weighted edit distance. keyOf walks
 * the characters and drops vowels and marks from the skip table, folds l→r, q→k, v→b and ch/sh/zh,
 * keeps y only as a leading glide, and collapses doubled consonants. simplifyEnglishSpelling
 * lowercases a word and rewrites fixed English spellings in table order before keying.
 * phoneticDistance charges 0, 0.5 or 1 per substitution from the c-equivalent and near-pair
 * tables, with every ASCII pair cached. keysMatch adds length and first-letter checks. Each static
 * table is built on first call.
 */
#include "correction/PhoneticKey.h"

#include "core/Characters.h"
#include "core/Normalization.h"
#include "core/Transforms.h"
#include "correction/TextCharacters.h"
#include "correction/WordLists.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlo {

using namespace parlo::core;

namespace {

// The skip characters are single UTF-16 units; a character is one of them when it is
// that unit alone.
bool isSkipCharacter(QStringView character)
{
    // The skip characters are joined into one string so that a non-ASCII character is found with
    // one search.
    static const QString units = [] {
        QString result;
        for (const QStringView skip : PhoneticKey::skipCharacters())
            result += skip;
        return result;
    }();
    // A lookup table for ASCII means that the common lower-case Latin input never searches the
    // string.
    static const auto ascii = [] {
        std::array<bool, 128> table{};
        for (const QChar c : units) {
            if (c.unicode() < 128)
                table[c.unicode()] = true;
        }
        return table;
    }();
    if (character.size() != 1)
        return false;
    const char16_t c = character.front().unicode();
    return c < 128 ? ascii[c] : units.contains(character.front());
}

bool isKeyLetter(QStringView letter)
{
    // ASCII letters are checked directly. Other characters are letters when
    // TextCharacters::isLetter says so, which keeps non-ASCII letters in the key.
    if (letter.size() == 1 && letter.front().unicode() < 0x80) {
        const QChar c = letter.front();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    return TextCharacters::isLetter(letter);
}

bool isNearPair(QStringView a, QStringView b)
{
    for (const QStringView pair : PhoneticKey::nearPairs()) {
        // A pair string such as "kg" matches a = "k", b = "g" in either order. startsWith and
        // sliced let a pair part be longer than one unit.
        if ((pair.startsWith(a) && pair.sliced(a.size()) == b)
            || (pair.startsWith(b) && pair.sliced(b.size()) == a))
            return true;
    }
    return false;
}

bool isCEquivalent(QStringView character)
{
    return WordLists::contains(PhoneticKey::cEquivalents(), character);
}

} // namespace

namespace {

// Whether `character` is the one UTF-16 unit `c`.
bool is(QStringView character, char16_t c)
{
    return character.size() == 1 && character.front() == c;
}

// The key of `count` characters, the i-th given by `at(i)`.
template<class At>
QString keyOf(qsizetype count, At at)
{
    QString key;
    key.reserve(count);
    // afterConsonant is true when the last kept letter had no skip character since it.
    // lastAppended is what it was.
    QStringView lastAppended;
    bool afterConsonant = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView character = at(i);
        // A vowel breaks a double, so "bab" keys to "bb" while "bb" keys to "b".
        if (isSkipCharacter(character)) {
            afterConsonant = false;
            continue;
        }
        QStringView letter = character;
        // The "h" is consumed as well, so "shon" keys to "sn" and "chat" keys to "ct".
        if ((is(character, u's') || is(character, u'c') || is(character, u'z')) && i + 1 < count
            && is(at(i + 1), u'h')) {
            letter = is(character, u'c') ? u"c" : u"s"; // ch, sh and zh are one consonant
            ++i;
        } else if (is(character, u'y')) {
            if (i + 1 < count && !afterConsonant) {
                key += u'y';
                lastAppended = u"y";
                afterConsonant = true;
            }
            continue;
        } else if (is(character, u'l')) {
            // Katakana writes l and r alike, as it does v and b below, so both sides of a
            // comparison fold the same way.
            letter = u"r";
        } else if (is(character, u'q')) {
            letter = u"k";
        } else if (is(character, u'v')) {
            letter = u"b";
        }
        // Digits and other non-letters drop out, and like vowels they break a doubled consonant.
        if (!isKeyLetter(letter)) {
            afterConsonant = false;
            continue;
        }
        // A doubled consonant with no vowel between collapses to one.
        if (!(afterConsonant && lastAppended == letter)) {
            // "gittohabu" keys as g, t (the second t is collapsed), h, b, which gives "gthb".
            key += letter;
            lastAppended = letter;
        }
        afterConsonant = true;
    }
    return key;
}

// The spelling patterns of English rewritten before keying, in the order applied.
struct SpellingRule {
    QStringView pattern;
    QStringView replacement;
};
// The order matters. "ough" goes before "gh", so "though" becomes "tho", where applying "gh" first
// would give "thou". "x" becomes "ks" before keying.
constexpr SpellingRule kSpellingRules[] = {
    {u"tion", u"shon"}, {u"ough", u"o"}, {u"ph", u"f"},  {u"wh", u"w"},
    {u"ck", u"k"},      {u"qu", u"kw"},  {u"x", u"ks"}, {u"gh", u""},
};

// The lower-case ASCII letters of a text as bits (a = bit 0): a pattern can only
// occur where all its letters do.
quint32 asciiLetters(QStringView text)
{
    quint32 letters = 0;
    for (const QChar c : text) {
        if (c >= u'a' && c <= u'z')
            letters |= 1u << (c.unicode() - u'a');
    }
    return letters;
}

} // namespace

QString phoneticKey(const QString& input)
{
    // The ASCII path slices unit by unit. Other text is NFC-normalised and split into characters
    // as TextCharacters defines them.
    if (TextCharacters::isPlainAscii(input)) // NFC already, one unit a character
        return keyOf(input.size(), [&](qsizetype i) { return QStringView(input).sliced(i, 1); });
    const QString text = Normalization::nfc(input);
    const QList<QStringView> characters = TextCharacters::characters(text);
    return keyOf(characters.size(), [&](qsizetype i) { return characters[i]; });
}

QString simplifyEnglishSpelling(const QString& word)
{
    QString text = TextCharacters::lowercased(word);
    static const auto neededLetters = [] {
        std::array<quint32, std::size(kSpellingRules)> needed{};
        for (size_t i = 0; i < needed.size(); ++i)
            needed[i] = asciiLetters(kSpellingRules[i].pattern);
        return needed;
    }();
    quint32 letters = asciiLetters(text);
    for (size_t i = 0; i < std::size(kSpellingRules); ++i) {
        const SpellingRule& rule = kSpellingRules[i];
        const quint32 needed = neededLetters[i];
        // The letter mask cheaply rules out a rule whose letters are not all present, before the
        // substring search.
        if ((letters & needed) != needed || !text.contains(rule.pattern))
            continue;
        // Every occurrence is replaced. The mask is recomputed because a replacement adds or
        // removes letters: "x" adds k and s.
        text.replace(rule.pattern.toString(), rule.replacement.toString());
        letters = asciiLetters(text);
    }
    return phoneticKey(text);
}

double phoneticSubstitutionCost(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    // A c costs nothing against s, k, t or c, but s against k still costs 1, because one side must
    // be c.
    if ((a == u"c" || b == u"c") && isCEquivalent(a) && isCEquivalent(b))
        return 0;
    if (isNearPair(a, b))
        return 0.5;
    return 1;
}

namespace {

// Substitution costs of every pair of ASCII characters (each one a character of its
// own), looked up from the tables once.
double asciiSubstitutionCost(char16_t a, char16_t b)
{
    // 128×128 costs are computed once through phoneticSubstitutionCost, so ASCII distances cost
    // one lookup per pair.
    static const auto table = [] {
        std::vector<double> costs(128 * 128);
        for (char16_t x = 0; x < 128; ++x) {
            for (char16_t y = 0; y < 128; ++y)
                costs[x * 128 + y] = phoneticSubstitutionCost(QStringView(&x, 1), QStringView(&y, 1));
        }
        return costs;
    }();
    return table[a * 128 + b];
}

template<class Sequence, class Cost>
double weightedDistance(const Sequence& x, const Sequence& y, Cost cost)
{
    // One row is enough. `diagonal` carries the previous row's value at j−1 before it is
    // overwritten. "gthb" against "gtb" gives 1 (one deletion), and "kt" against "gt" gives 0.5.
    std::vector<double> row(size_t(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[size_t(j)] = double(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        double diagonal = row[0];
        row[0] = double(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const double above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + cost(x[i - 1], y[j - 1])});
            diagonal = above;
        }
    }
    return row[size_t(y.size())];
}

} // namespace

double phoneticDistance(const QString& a, const QString& b)
{
    // The table index needs both keys to be ASCII. Other keys are compared by characters through
    // the uncached cost.
    if (TextCharacters::isPlainAscii(a) && TextCharacters::isPlainAscii(b)) {
        return weightedDistance(a, b, [](QChar x, QChar y) {
            return asciiSubstitutionCost(x.unicode(), y.unicode());
        });
    }
    return weightedDistance(TextCharacters::characters(a), TextCharacters::characters(b),
                            [](QStringView x, QStringView y) { return phoneticSubstitutionCost(x, y); });
}

QString PhoneticKey::romanizedKatakana(const QString& katakana)
{
    QString latin = Characters::lowercased(Transform::katakanaToLatin().apply(katakana));
    // "u~" becomes "w" before the remaining "~" are dropped, so that pair is not lost when the
    // marks are removed.
    latin.replace(u"u~"_s, u"w"_s);
    latin.remove(u'~');
    return latin;
}

bool PhoneticKey::keysMatch(const QString& katakanaKey, const QString& englishKey)
{
    const QList<QStringView> k = TextCharacters::characters(katakanaKey);
    const QList<QStringView> e = TextCharacters::characters(englishKey);
    // Both keys need at least three characters, and their lengths may differ by at most two.
    if (k.size() < 3 || e.size() < 3 || qAbs(k.size() - e.size()) > 2)
        return false;
    // The first consonants must be equal, c-equivalent or a near pair.
    if (phoneticSubstitutionCost(k.front(), e.front()) > 0.5)
        return false;
    // For keys of 3 characters, the limit is 0. When the longer key has 4 or more, distance 1 is
    // allowed: "gthb" against "gtb" matches.
    const double limit = std::max(k.size(), e.size()) < 4 ? 0 : 1;
    return phoneticDistance(katakanaKey, englishKey) <= limit;
}

bool katakanaMatchesEnglish(const QString& katakana, const QString& english)
{
    return PhoneticKey::keysMatch(phoneticKey(PhoneticKey::romanizedKatakana(katakana)),
                                  simplifyEnglishSpelling(english));
}

const QSet<QString>& commonEnglishWords()
{
    static const QSet<QString> set = WordLists::toSet(commonEnglishWordList());
    return set;
}

} // namespace parlo
