/*
 * Splits text into user-perceived characters and classifies single characters. Splitting takes a
 * per-code-unit fast path for plain text; otherwise it walks grapheme boundaries with
 * GraphemeCursor. The single-character tests look only at the first scalar, while isWordCharacter
 * and the contains tests look at every scalar.
 */
#include "text/TextCharacters.h"

#include "core/Characters.h"
#include "core/GraphemeCursor.h"

#include <algorithm>

namespace parlo::TextCharacters {

using namespace parlo::core;

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    result.reserve(text.size());
    // Below U+0300 nothing extends a cluster except LF after CR: one unit per
    // character, without the break iterator (keys, Latin words, ASCII text).
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; })
        && !text.contains(u"\r\n")) {
        for (qsizetype i = 0; i < text.size(); ++i)
            result.append(text.sliced(i, 1));
        return result;
    }
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    // next returns each boundary offset in turn and a negative value once the text is done; each
    // slice runs from the previous boundary to this one.
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    GraphemeCursor cursor(text);
    const qsizetype end = cursor.next();
    // Without any boundary, the whole text is taken as one character.
    return text.first(end < 0 ? text.size() : end);
}

QStringView lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    GraphemeCursor cursor(text);
    // The last character starts at the boundary before the end of the text.
    return text.sliced(cursor.previousFrom(text.size()));
}

bool isWhiteSpace(QStringView character)
{
    // Only the first scalar counts, so "e" followed by a combining accent is judged as "e"; an
    // empty view gives false.
    return !character.isEmpty() && Characters::isWhitespaceOrNewline(Characters::firstScalar(character));
}

bool isWordCharacter(QStringView character)
{
    // True as soon as one scalar is neither punctuation nor symbol; an empty view has no scalars
    // and gives false.
    for (const char32_t scalar : character.toUcs4()) {
        if (!Characters::isPunctuation(scalar) && !Characters::isSymbol(scalar))
            return true;
    }
    return false;
}

bool isLetter(QStringView character)
{
    return !character.isEmpty() && Characters::isAlphabetic(Characters::firstScalar(character));
}

bool isNumber(QStringView character)
{
    return !character.isEmpty() && Characters::hasNumericValue(Characters::firstScalar(character));
}

bool isUppercase(QStringView character)
{
    return !character.isEmpty() && Characters::isUppercaseLetter(Characters::firstScalar(character));
}

bool isLowercase(QStringView character)
{
    return !character.isEmpty() && Characters::isLowercaseLetter(Characters::firstScalar(character));
}

bool containsUppercase(QStringView text)
{
    // Checks every scalar of the whole text, not grapheme by grapheme.
    for (const char32_t scalar : text.toUcs4()) {
        if (Characters::isUppercaseLetter(scalar))
            return true;
    }
    return false;
}

bool containsLowercase(QStringView text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (Characters::isLowercaseLetter(scalar))
            return true;
    }
    return false;
}

} // namespace parlo::TextCharacters
