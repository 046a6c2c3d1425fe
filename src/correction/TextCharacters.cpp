#include "correction/TextCharacters.h"

#include "core/Characters.h"
#include "core/GraphemeCursor.h"

#include <algorithm>

namespace parlo::TextCharacters {

using namespace parlo::core;

namespace {

// A unit that is a character on its own whatever stands around it: no combining or
// joining scalar, no surrogate, no Hangul. Covers Latin text, kana, kanji and the
// CJK marks; CR LF is the one pair among these that forms one character.
bool standsAlone(char16_t c)
{
    return c < 0x300 || (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3098)
        || (c >= 0x309B && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9D);
}

bool isSimple(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return standsAlone(c.unicode()); })
        && !text.contains(u"\r\n");
}

} // namespace

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    result.reserve(text.size());
    if (isSimple(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            result.append(text.sliced(i, 1));
        return result;
    }
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

qsizetype count(QStringView text)
{
    if (isSimple(text))
        return text.size();
    return characters(text).size();
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (text.size() == 1 || (standsAlone(text[0].unicode()) && standsAlone(text[1].unicode())
                             && !(text[0] == u'\r' && text[1] == u'\n')))
        return text.first(1);
    GraphemeCursor cursor(text);
    const qsizetype end = cursor.next();
    return text.first(end < 0 ? text.size() : end);
}

QStringView lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    const qsizetype n = text.size();
    if (n == 1 || (standsAlone(text[n - 1].unicode()) && standsAlone(text[n - 2].unicode())
                   && !(text[n - 2] == u'\r' && text[n - 1] == u'\n')))
        return text.last(1);
    GraphemeCursor cursor(text);
    return text.sliced(cursor.previousFrom(n));
}

bool isWhiteSpace(QStringView character)
{
    return !character.isEmpty() && Characters::isWhitespaceOrNewline(Characters::firstScalar(character));
}

bool isWordCharacter(QStringView character)
{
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
