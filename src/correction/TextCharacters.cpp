/*
 * Splits text into user-perceived characters and classifies them, with fast paths that skip the
 * grapheme cursor and the full case routines when the code units allow it. isSimple decides
 * whether every UTF-16 unit is its own character. When it is, characters and count work per unit;
 * otherwise GraphemeCursor supplies the boundaries. The single-character tests look at the first
 * scalar through Characters. lowercased and caseFolded try asciiLowercased first and fall back to
 * Characters only when it returns nothing.
 */
#include "correction/TextCharacters.h"

#include "core/Characters.h"
#include "core/GraphemeCursor.h"

#include <algorithm>
#include <optional>

namespace parlo::TextCharacters {

using namespace parlo::core;

namespace {

// A unit that is a character on its own whatever stands around it: no combining or
// joining scalar, no surrogate, no Hangul. Covers Latin text, kana, kanji and the
// CJK marks; CR LF is the one pair among these that forms one character.
bool standsAlone(char16_t c)
{
    // A unit in a gap between these ranges is treated as not standing alone, so its text takes the
    // grapheme cursor path.
    return c < 0x300 || (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3098)
        || (c >= 0x309B && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9D);
}

// Lower-cases ASCII A–Z when every other unit has no case mapping (kana, kanji, CJK
// marks); nothing when some unit may have one.
std::optional<QString> asciiLowercased(const QString& text)
{
    // Records the first upper-case ASCII letter, so the copy is made, and scanned from there, only
    // when some letter changes.
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (firstUpper < 0 && c >= u'A' && c <= u'Z')
                firstUpper = i;
        } else if (!((c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
                     || (c >= 0x4E00 && c <= 0x9FFF))) {
            // A unit outside ASCII and these kana and CJK ranges may have a case mapping, so the
            // caller must use the full routine.
            return std::nullopt;
        }
    }
    // With no upper-case letter the text comes back unchanged, e.g. "こんにちは" or "abc".
    if (firstUpper < 0)
        return text;
    QString result = text;
    for (qsizetype i = firstUpper; i < result.size(); ++i) {
        const char16_t c = result[i].unicode();
        if (c >= u'A' && c <= u'Z')
            result[i] = QChar(char16_t(c + (u'a' - u'A')));
    }
    return result;
}

bool isSimple(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A CR directly followed by LF is one character, so such text is not simple: "a\r\nb" has
        // four units but three characters.
        if (!standsAlone(c) || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            return false;
    }
    return true;
}

} // namespace

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    // One slot per UTF-16 unit is an upper bound on the character count.
    result.reserve(text.size());
    if (isSimple(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            result.append(text.sliced(i, 1));
        return result;
    }
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    // The loop ends when next() returns a negative value. Each slice runs from the previous
    // boundary to the new one.
    for (qsizetype end = cursor.next(); end >= 0; end = cursor.next()) {
        result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

qsizetype count(QStringView text)
{
    // Simple text has one character per unit, so its size is the count and no list is built.
    if (isSimple(text))
        return text.size();
    return characters(text).size();
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    // When the first two units each stand alone and are not CR LF, the first unit is a whole
    // character; otherwise the cursor finds the first boundary.
    if (text.size() == 1 || (standsAlone(text[0].unicode()) && standsAlone(text[1].unicode())
                             && !(text[0] == u'\r' && text[1] == u'\n')))
        return text.first(1);
    GraphemeCursor cursor(text);
    const qsizetype end = cursor.next();
    // A negative boundary means the whole text is taken as one character.
    return text.first(end < 0 ? text.size() : end);
}

QStringView lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    const qsizetype n = text.size();
    // Mirrors firstCharacter on the last two units. previousFrom(n) gives the start of the last
    // character, and the slice runs from there to the end.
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
    // Every scalar is checked, not only the first, so a cluster counts as soon as any scalar is
    // neither punctuation nor symbol.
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
    // All-ASCII text is checked for A–Z without a UCS-4 conversion; other text is converted and
    // each scalar is tested.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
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

bool isPlainAscii(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            return false;
    }
    return true;
}

QString lowercased(const QString& text)
{
    std::optional<QString> ascii = asciiLowercased(text);
    // The full routine runs only when asciiLowercased found a unit that may have a case mapping
    // beyond ASCII.
    return ascii ? *std::move(ascii) : Characters::lowercased(text);
}

QString caseFolded(const QString& text)
{
    std::optional<QString> ascii = asciiLowercased(text);
    return ascii ? *std::move(ascii) : Characters::caseFolded(text);
}

} // namespace parlo::TextCharacters
