/*
 * Implements the character predicates, trimming and case operations on top of ICU property
 * lookups. Text is handled as UTF-16, and firstScalar and lastScalar rebuild scalars from
 * surrogate pairs. The trimming template uses those two helpers to walk inward from both ends, one
 * or two units per scalar. Case mapping and folding copy the text into an icu::UnicodeString
 * through icu_bridge and back. indexOfIgnoringCase folds the haystack one scalar at a time and
 * records where each folded unit came from, so a match in the folded text maps back to haystack
 * offsets; equalsIgnoringCase and containsIgnoringCase add normalization on top.
 */
#include "core/Characters.h"

#include "core/IcuString.h"
#include "core/Normalization.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <QList>

#include <vector>

namespace parlo::core::Characters {

namespace {

// U_GET_GC_MASK turns the scalar's general category into a single bit, so one AND tests membership
// in any of several OR-ed category masks.
bool inCategories(char32_t c, uint32_t mask)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

// Scalars above U+FFFF become a surrogate pair: U+1F600 appends D83D, then DE00.
void appendScalar(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

template<class Predicate>
QString trimmed(const QString& text, Predicate inSet)
{
    const QStringView view(text);
    qsizetype start = 0;
    while (start < view.size()) {
        // An unpaired surrogate comes back as its own unit value, below 0x10000, so the step is
        // one unit.
        const char32_t c = firstScalar(view.sliced(start));
        if (!inSet(c))
            break;
        start += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    qsizetype end = view.size();
    // Scans only the part the front loop kept; for all-whitespace text start already equals the
    // size and an empty slice results, e.g. "  a " gives start 2, end 3, "a".
    while (end > start) {
        const char32_t c = lastScalar(view.sliced(start, end - start));
        if (!inSet(c))
            break;
        end -= QChar::requiresSurrogates(c) ? 2 : 1;
    }
    // Returning the argument itself keeps the shared data instead of copying a full-length slice.
    if (start == 0 && end == text.size())
        return text;
    return text.sliced(start, end - start);
}

// Full folding may lengthen the text (ß becomes ss), so lengths before and after can differ.
QString fullCaseFold(QStringView text)
{
    icu::UnicodeString result = icu_bridge::copy(text);
    result.foldCase(U_FOLD_CASE_DEFAULT);
    return icu_bridge::toQString(result);
}

} // namespace

bool isWhitespace(char32_t c)
{
    // Tab has category Cc, not Zs, so it is named separately.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewline(char32_t c)
{
    // U+2028 and U+2029 are both Zl/Zp and newlines; the overlap is harmless.
    return c == U'\t' || isNewline(c) || inCategories(c, U_GC_Z_MASK);
}

QString trimmedWhitespace(const QString& text)
{
    return trimmed(text, isWhitespace);
}

QString trimmedWhitespaceAndNewlines(const QString& text)
{
    return trimmed(text, isWhitespaceOrNewline);
}

bool isPunctuation(char32_t c)
{
    return inCategories(c, U_GC_P_MASK);
}

bool isSymbol(char32_t c)
{
    return inCategories(c, U_GC_S_MASK);
}

bool isLetter(char32_t c)
{
    return inCategories(c, U_GC_L_MASK);
}

bool isMark(char32_t c)
{
    return inCategories(c, U_GC_M_MASK);
}

bool isNumber(char32_t c)
{
    return inCategories(c, U_GC_N_MASK);
}

bool isDecimalDigit(char32_t c)
{
    return inCategories(c, U_GC_ND_MASK);
}

bool isAlphanumeric(char32_t c)
{
    return inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

bool isUppercaseLetter(char32_t c)
{
    return inCategories(c, U_GC_LU_MASK | U_GC_LT_MASK);
}

bool isLowercaseLetter(char32_t c)
{
    return inCategories(c, U_GC_LL_MASK);
}

bool isAlphabetic(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool hasNumericValue(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

Script scriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_COMMON:
        return Script::Common;
    case USCRIPT_INHERITED:
        return Script::Inherited;
    case USCRIPT_LATIN:
        return Script::Latin;
    case USCRIPT_HAN:
        return Script::Han;
    case USCRIPT_HIRAGANA:
        return Script::Hiragana;
    case USCRIPT_KATAKANA:
        return Script::Katakana;
    // Every script outside the six cases, such as Greek or Cyrillic, is reported as Other.
    default:
        return Script::Other;
    }
}

char32_t firstScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // A high surrogate without a following low one is returned as its bare unit value, not
    // replaced.
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

char32_t lastScalar(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return 0;
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

QString lowercased(const QString& text)
{
    icu::UnicodeString result = icu_bridge::copy(text);
    // The root locale keeps Turkish or Lithuanian tailoring out, so "I" always lowers to "i".
    result.toLower(icu::Locale::getRoot());
    return icu_bridge::toQString(result);
}

QString uppercased(const QString& text)
{
    icu::UnicodeString result = icu_bridge::copy(text);
    result.toUpper(icu::Locale::getRoot());
    return icu_bridge::toQString(result);
}

QString caseFolded(const QString& text)
{
    return fullCaseFold(text);
}

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    // Identical strings skip two normalizations and a fold.
    if (a == b)
        return true;
    // Canonical caseless match: NFD(fold(NFD(x))).
    const auto key = [](const QString& s) {
        // The inner NFD splits composed letters before folding, the outer one normalizes what
        // folding produced: ガ (U+30AC) and カ + U+3099 both end as U+30AB U+3099.
        return Normalization::nfd(fullCaseFold(Normalization::nfd(s)));
    };
    return key(a) == key(b);
}

qsizetype indexOfIgnoringCase(QStringView haystack, QStringView needle, qsizetype from,
                              qsizetype* matchLength)
{
    // Cleared first, so a miss or an empty needle reports length 0.
    if (matchLength)
        *matchLength = 0;
    // A negative from becomes 0, and one past the end becomes the haystack size.
    from = qBound<qsizetype>(0, from, haystack.size());
    if (needle.isEmpty())
        return from;

    // Fold the haystack scalar by scalar (folding is context-free), remembering for
    // every folded unit the haystack offset of the scalar it came from and whether it
    // opens that scalar's folding.
    const QStringView rest = haystack.sliced(from);
    QString folded;
    folded.reserve(rest.size() + 8);
    std::vector<qsizetype> origin;
    std::vector<bool> opens;
    // One slot more than the text reserve, for the sentinel appended after the loop.
    origin.reserve(size_t(rest.size()) + 9);
    opens.reserve(size_t(rest.size()) + 9);
    UChar buffer[8]; // a full folding is at most three scalars
    for (qsizetype i = 0; i < rest.size();) {
        const qsizetype width =
            (rest[i].isHighSurrogate() && i + 1 < rest.size() && rest[i + 1].isLowSurrogate()) ? 2 : 1;
        const char16_t unit = rest[i].unicode();
        qsizetype produced = 0;
        // ASCII fast path: only A–Z change under default folding, each by +32.
        if (width == 1 && unit < 0x80) {
            buffer[0] = (unit >= u'A' && unit <= u'Z') ? UChar(unit + 32) : UChar(unit);
            produced = 1;
        } else {
            UErrorCode status = U_ZERO_ERROR;
            produced = u_strFoldCase(buffer, int32_t(std::size(buffer)), rest.utf16() + i,
                                     int32_t(width), U_FOLD_CASE_DEFAULT, &status);
            // On an ICU failure the scalar's units are kept unfolded, so the offset bookkeeping
            // stays aligned.
            if (U_FAILURE(status)) {
                std::copy_n(rest.utf16() + i, width, buffer);
                produced = width;
            }
        }
        for (qsizetype k = 0; k < produced; ++k) {
            folded.append(QChar(buffer[k]));
            origin.push_back(from + i);
            opens.push_back(k == 0);
        }
        i += width;
    }
    // The sentinel lets a match ending at the end of the folded text pass the boundary test and
    // maps that end to the haystack size.
    origin.push_back(haystack.size());
    opens.push_back(true);

    const QString foldedNeedle = fullCaseFold(needle);
    // The search restarts one unit after each rejected candidate, so overlapping positions are
    // tried too.
    for (qsizetype at = folded.indexOf(foldedNeedle); at >= 0;
         at = folded.indexOf(foldedNeedle, at + 1)) {
        const qsizetype stop = at + foldedNeedle.size();
        // Rejects matches that start or end inside one scalar's folding: needle "s" against "ß"
        // (folded "ss") fails at 0 and at 1 because opens[1] is false; needle "ß" in "STRASSE"
        // folds to "ss", found at 3 with stop 5, giving start 3 and length 2.
        if (!opens[size_t(at)] || !opens[size_t(stop)])
            continue;
        if (matchLength)
            *matchLength = origin[size_t(stop)] - origin[size_t(at)];
        return origin[size_t(at)];
    }
    return -1;
}

bool containsIgnoringCase(const QString& haystack, const QString& needle)
{
    // NFC on both sides makes precomposed and decomposed spellings such as é and e + U+0301 meet;
    // the returned offset refers to the normalized text and is only compared with zero.
    return indexOfIgnoringCase(Normalization::nfc(haystack), Normalization::nfc(needle)) >= 0;
}

QString foldWidth(const QString& text)
{
    bool any = false;
    QString result;
    result.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        const auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE);
        if (type == U_DT_WIDE || type == U_DT_NARROW) {
            any = true;
            QString single;
            appendScalar(single, c);
            // Only this one scalar goes through NFKD, so other compatibility forms such as ﬁ stay
            // as they are.
            result.append(Normalization::nfkd(single));
        } else {
            appendScalar(result, c);
        }
    }
    // The final NFC recomposes, e.g. ｶ (U+FF76) + ﾞ (U+FF9E) → カ + U+3099 → ガ, and also normalizes
    // the rest of the text; with no width forms the input comes back untouched.
    return any ? Normalization::nfc(result) : text;
}

} // namespace parlo::core::Characters
