#include "correction/PhoneticKey.h"

#include "core/Characters.h"
#include "core/Normalization.h"
#include "core/Transforms.h"
#include "correction/TextCharacters.h"
#include "correction/WordLists.h"

#include <algorithm>
#include <vector>

namespace parlo {

using namespace parlo::core;

namespace {

bool isSkipCharacter(QStringView character)
{
    return WordLists::contains(PhoneticKey::skipCharacters(), character);
}

bool isNearPair(QStringView a, QStringView b)
{
    for (const QStringView pair : PhoneticKey::nearPairs()) {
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

QString phoneticKey(const QString& input)
{
    const QString text = Normalization::nfc(input);
    const QList<QStringView> characters = TextCharacters::characters(text);
    QString key;
    QStringView lastAppended;
    bool afterConsonant = false;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QStringView character = characters[i];
        if (isSkipCharacter(character)) {
            afterConsonant = false;
            continue;
        }
        QStringView letter = character;
        if ((character == u"s" || character == u"c" || character == u"z")
            && i + 1 < characters.size() && characters[i + 1] == u"h") {
            letter = character == u"c" ? u"c" : u"s"; // ch, sh and zh are one consonant
            ++i;
        } else if (character == u"y") {
            if (i + 1 < characters.size() && !afterConsonant) {
                key += u'y';
                lastAppended = u"y";
                afterConsonant = true;
            }
            continue;
        } else if (character == u"l") {
            letter = u"r";
        } else if (character == u"q") {
            letter = u"k";
        } else if (character == u"v") {
            letter = u"b";
        }
        if (!TextCharacters::isLetter(letter)) {
            afterConsonant = false;
            continue;
        }
        // A doubled consonant with no vowel between collapses to one.
        if (!(afterConsonant && lastAppended == letter)) {
            key += letter;
            lastAppended = letter;
        }
        afterConsonant = true;
    }
    return key;
}

QString simplifyEnglishSpelling(const QString& word)
{
    QString text = Characters::lowercased(word);
    text.replace(u"tion"_qs, u"shon"_qs)
        .replace(u"ough"_qs, u"o"_qs)
        .replace(u"ph"_qs, u"f"_qs)
        .replace(u"wh"_qs, u"w"_qs)
        .replace(u"ck"_qs, u"k"_qs)
        .replace(u"qu"_qs, u"kw"_qs)
        .replace(u"x"_qs, u"ks"_qs)
        .replace(u"gh"_qs, QString());
    return phoneticKey(text);
}

double phoneticSubstitutionCost(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    if ((a == u"c" || b == u"c") && isCEquivalent(a) && isCEquivalent(b))
        return 0;
    if (isNearPair(a, b))
        return 0.5;
    return 1;
}

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Substitution costs of every pair of ASCII characters (each one a character of its
// own), looked up from the tables once.
double asciiSubstitutionCost(char16_t a, char16_t b)
{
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
    if (isAscii(a) && isAscii(b) && !a.contains(u"\r\n") && !b.contains(u"\r\n")) {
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
    latin.replace(u"u~"_qs, u"w"_qs);
    latin.remove(u'~');
    return latin;
}

bool PhoneticKey::keysMatch(const QString& katakanaKey, const QString& englishKey)
{
    const QList<QStringView> k = TextCharacters::characters(katakanaKey);
    const QList<QStringView> e = TextCharacters::characters(englishKey);
    if (k.size() < 3 || e.size() < 3 || qAbs(k.size() - e.size()) > 2)
        return false;
    if (phoneticSubstitutionCost(k.front(), e.front()) > 0.5)
        return false;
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
