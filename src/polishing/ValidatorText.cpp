/*
 * Implements the grapheme-level text helpers the validator uses: regex extraction, full-width
 * folding, reduction to comparable characters, per-grapheme script tests and an LCS length over
 * character lists. The functions keep no state. comparableCharacters lower-cases the whole text
 * before splitting it into graphemes. The hiragana and katakana tests check every scalar of a
 * grapheme, so a cluster that mixes scripts fails them.
 */
#include "polishing/ValidatorText.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Regex.h"
#include "core/TextDistance.h"

#include <span>

namespace parlo::ValidatorText {

namespace Characters = core::Characters;

QStringList regexMatches(const QString& pattern, const QString& text)
{
    const core::Regex regex = core::Regex::compile(pattern);
    QStringList matches;
    for (const auto& match : regex.allMatches(text))
        matches.append(match.captured());
    return matches;
}

QString foldFullwidthASCII(const QString& text)
{
    QString folded = text;
    for (QChar& unit : folded) {
        const char16_t c = unit.unicode();
        // Full-width forms sit 0xFEE0 above their ASCII twins, so U+FF21 (Ａ) − 0xFEE0 = U+0041
        // (A). The loop works per UTF-16 unit, which is enough because the whole range lies in the
        // BMP.
        if (c >= 0xFF01 && c <= 0xFF5E)
            unit = QChar(char16_t(c - 0xFEE0));
        else if (c == 0x3000)
            unit = QChar(u' ');
    }
    return folded;
}

QStringList comparableCharacters(const QString& text)
{
    QStringList characters;
    // A cluster is kept or dropped by its lowered first scalar alone, so combining marks that
    // follow a kept base stay with it.
    for (const QString& character : core::Graphemes::split(Characters::lowercased(text))) {
        const char32_t first = Characters::firstScalar(character);
        if (Characters::isAlphabetic(first) || Characters::hasNumericValue(first))
            characters.append(character);
    }
    return characters;
}

bool isKanjiScalar(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

namespace {

// Empty text fails, so an empty grapheme never counts as hiragana or katakana. toUcs4 tests whole
// scalars, not surrogate halves.
template<typename Predicate>
bool everyScalar(const QString& character, Predicate predicate)
{
    if (character.isEmpty())
        return false;
    for (char32_t c : character.toUcs4()) {
        if (!predicate(c))
            return false;
    }
    return true;
}

bool isAsciiCharacter(const QString& character)
{
    // Accepts CR LF because grapheme splitting keeps it as one two-unit cluster. The callers then
    // test only its first unit, '\r', which is neither a letter nor a number.
    return (character.size() == 1 && character[0].unicode() < 0x80) || character == QStringLiteral("\r\n");
}

} // namespace

bool isHiraganaOnly(const QString& character)
{
    return everyScalar(character, [](char32_t c) { return c >= 0x3040 && c <= 0x309F; });
}

bool isKatakanaOnly(const QString& character)
{
    return everyScalar(character, [](char32_t c) { return c >= 0x30A0 && c <= 0x30FF; });
}

bool isAsciiLetter(const QString& character)
{
    return isAsciiCharacter(character) && Characters::isLetter(character[0].unicode());
}

bool isAsciiAlphanumeric(const QString& character)
{
    return isAsciiCharacter(character) && Characters::isAlphanumeric(character[0].unicode());
}

qsizetype lcsLength(const QStringList& a, const QStringList& b)
{
    // The spans view the lists' storage, so the strings are not copied for the comparison.
    return core::TextDistance::lcsLength(std::span<const QString>(a.constData(), size_t(a.size())),
                                         std::span<const QString>(b.constData(), size_t(b.size())));
}

} // namespace parlo::ValidatorText
