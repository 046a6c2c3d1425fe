#pragma once

#include <QString>
#include <QStringView>

// Character classes, trimming and case handling by Unicode properties (ICU). The
// predicates take one scalar (code point); for a grapheme, callers test the scalar
// the rule names (usually the first, see firstScalar). Thread-safe.
namespace parlo::core::Characters {

// --- Sets used for trimming and splitting -----------------------------------------
//
// "whitespace": general category Zs (space, no-break space, U+3000 ideographic space,
//   the U+2000… spaces) plus U+0009 tab. No line breaks.
// "newline": U+000A–U+000D (LF, VT, FF, CR), U+0085, U+2028, U+2029.
// "whitespace and newline": general categories Z* (Zs, Zl, Zp) plus tab plus the
//   newlines. In current Unicode this is exactly the White_Space property, so it also
//   serves rules that name that property.
bool isWhitespace(char32_t c);
bool isNewline(char32_t c);
bool isWhitespaceOrNewline(char32_t c);

// Trim scalars of the set at both ends; the inner text is left alone. A text with
// nothing to trim comes back as the same shared QString.
QString trimmedWhitespace(const QString& text);
QString trimmedWhitespaceAndNewlines(const QString& text);

// --- General categories and properties --------------------------------------------
bool isPunctuation(char32_t c);     // P*
bool isSymbol(char32_t c);          // S*
bool isLetter(char32_t c);          // L*
bool isMark(char32_t c);            // M*
bool isNumber(char32_t c);          // N* (digits of every script, ², Ⅻ, ①…)
bool isDecimalDigit(char32_t c);    // Nd (0–9, ０–９, ٣ …)
bool isAlphanumeric(char32_t c);    // L*, M*, N*
bool isUppercaseLetter(char32_t c); // Lu, Lt
bool isLowercaseLetter(char32_t c); // Ll
bool isAlphabetic(char32_t c);      // Unicode Alphabetic property (kana, kanji, ー)
bool hasNumericValue(char32_t c);   // Numeric_Type other than None (digits, 五, ①)

// Script property (not Script_Extensions): ー (U+30FC), 、 and 。 are Common, so
// they are neither Katakana nor Hiragana, as in \p{Katakana} of ICU patterns.
enum class Script { Common, Inherited, Latin, Han, Hiragana, Katakana, Other };
Script scriptOf(char32_t c);
inline bool isScript(char32_t c, Script script)
{
    return scriptOf(c) == script;
}

// The first scalar of `text`, or 0 for the empty text.
char32_t firstScalar(QStringView text);
// The last scalar of `text`, or 0 for the empty text.
char32_t lastScalar(QStringView text);

// --- Case --------------------------------------------------------------------------
// Locale-independent full case mappings (ß → SS upper-cased, İ → i̇ lower-cased).
QString lowercased(const QString& text);
QString uppercased(const QString& text);
// Full case folding (ß → ss, ﬁ → fi): the form caseless comparisons use.
QString caseFolded(const QString& text);

// Canonical caseless match: "Straße" equals "STRASSE", "ガ" equals "カ" + U+3099
// in any case.
bool equalsIgnoringCase(const QString& a, const QString& b);

// First occurrence of `needle` in `haystack` at or after UTF-16 offset `from`,
// comparing full case folds; returns the UTF-16 start in `haystack` and, through
// `matchLength`, the length of the matched stretch there (which may differ from
// needle.size(): "ß" is found in "STRASSE" as "SS"). -1 when absent; an empty needle
// is found at `from`. Occurrences start and end at scalar boundaries.
qsizetype indexOfIgnoringCase(QStringView haystack, QStringView needle, qsizetype from = 0,
                              qsizetype* matchLength = nullptr);
// Containment ignoring case, also across canonically equivalent spellings.
bool containsIgnoringCase(const QString& haystack, const QString& needle);

// --- Width -------------------------------------------------------------------------
// Maps full-width and half-width forms (decomposition type <wide> / <narrow>: Ａ, ０,
// ！, ｶ, ﾞ …) to their ordinary forms and recomposes (ｶﾞ → ガ). U+3000 is <wide>
// too and becomes a space. Everything else is left as it stands.
QString foldWidth(const QString& text);

} // namespace parlo::core::Characters
