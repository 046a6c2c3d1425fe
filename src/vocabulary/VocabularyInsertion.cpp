/*
 * Adds one reading and term to the vocabulary text, either by rewriting the line in effect that
 * already has the term or by appending a new line, and otherwise refuses with a message for the
 * user. The checks run in a fixed order: trim, empty term, length, forbidden characters, then the
 * reading is dropped when it equals the term, and then a reading held by another term is refused.
 * Only after that does the code choose between merging and appending. Every refusal returns the
 * caller's text unchanged. The helpers read lines the same way, normalising first and then calling
 * parseVocabularyLine, so a written line is judged exactly as findTermLine reads lines.
 */
#include "vocabulary/VocabularyInsertion.h"

#include "vocabulary/VocabularyText.h"
#include "vocabulary/VocabularyTexts.h"

#include "core/Characters.h"
#include "core/Normalization.h"

namespace parlo {

namespace {

using namespace vocabulary_detail;
using core::Characters::equalsIgnoringCase;
using core::Normalization::canonicallyEqual;

// "=" separates the readings from the term and "|" separates readings, so a term like "a=b" would
// read back as reading "a" with term "b"; any newline scalar would split the line in two.
bool hasForbiddenCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'=' || c == u'|' || core::Characters::isNewline(c.unicode()))
            return true;
    }
    return false;
}

// A line is only worth writing when the parser reads it back as the entry; a first
// reading or bare term starting with "#" would make it a comment.
bool parsesAsEntry(const QString& line)
{
    // Nothing comes back for a blank or "#" line, and an invalid entry comes back with isValid
    // false; both count as not parsing.
    const auto parsed = parseVocabularyLine(normalizeVocabularyText(line));
    return parsed && parsed->isValid();
}

QString commentLineMessage()
{
    return VocabularyTexts::commentLine();
}

// The first line that the parser turns into an entry in effect (one of the first 800
// entries) and whose term is `term`.
struct TermLine {
    LineSpan span;
    QStringList readings;
};

// Only valid entries are counted, so blank lines, comments and rejected lines do not use up the
// limit. A term that appears only past the limit is not found, and the caller then goes on to
// append, where the entry limit applies.
std::optional<TermLine> findTermLine(const QString& text, const QString& term)
{
    qsizetype entriesSeen = 0;
    for (const LineSpan& span : scanLines(text)) {
        const QString content = text.sliced(span.start, span.contentEnd - span.start);
        const auto parsed = parseVocabularyLine(normalizeVocabularyText(content));
        if (!parsed || !parsed->isValid())
            continue;
        // The post-increment means that with a limit of N, the (N+1)th valid line sees entriesSeen
        // equal to N and ends the search.
        if (entriesSeen++ >= Vocabulary::maximumEntries)
            return std::nullopt;
        if (canonicallyEqual(parsed->entry.term, term))
            return TermLine{span, parsed->entry.aliases};
    }
    return std::nullopt;
}

} // namespace

// Parses the whole text on each call. The first entry in parse order wins. For example, with
// "AI=愛" present, the reading "ai" for the term "アイ" returns "愛".
std::optional<QString> conflictingVocabularyTerm(const QString& reading, const QString& term,
                                                 const QString& vocabularyText)
{
    for (const Vocabulary::Entry& entry : parseVocabulary(vocabularyText).entries) {
        if (canonicallyEqual(entry.term, term))
            continue;
        for (const QString& alias : entry.aliases) {
            if (equalsIgnoringCase(alias, reading))
                return entry.term;
        }
    }
    return std::nullopt;
}

VocabularyInsertionResult insertVocabularyEntry(const QString& rawReading, const QString& rawTerm,
                                                const QString& vocabularyText)
{
    // Keeps the caller's text so that a refused insertion changes nothing.
    const auto refuse = [&](QString message) {
        return VocabularyInsertionResult{vocabularyText, VocabularyInsertion::failed(std::move(message))};
    };
    QString reading = core::Characters::trimmedWhitespaceAndNewlines(rawReading);
    const QString term = core::Characters::trimmedWhitespaceAndNewlines(rawTerm);
    if (term.isEmpty())
        return refuse(VocabularyTexts::spellingMissing());
    // Lengths are counted in user-perceived characters after trimming, not in UTF-16 units.
    if (exceedsCharacters(term, Vocabulary::maximumLength) || exceedsCharacters(reading, Vocabulary::maximumLength))
        return refuse(QStringLiteral("単語と読みは100文字以内で入力してください。"));
    // Every newline scalar splits a vocabulary line, not only CR and LF.
    if (hasForbiddenCharacter(term) || hasForbiddenCharacter(reading))
        return refuse(QStringLiteral("「=」「|」は単語と読みに使えません。"));
    // A reading canonically equal to the term adds nothing; "東京" with the reading "東京" becomes a
    // bare term.
    if (canonicallyEqual(reading, term))
        reading.clear();
    if (!reading.isEmpty()) {
        if (const auto other = conflictingVocabularyTerm(reading, term, vocabularyText))
            return refuse(VocabularyTexts::readingTaken(reading, *other));
    }

    // The term already has a line in effect: a bare term needs nothing more, and a reading is
    // merged into that line.
    if (const auto line = findTermLine(vocabularyText, term)) {
        if (reading.isEmpty())
            return {vocabularyText, {VocabularyInsertion::Kind::AlreadyRegistered, {}}};
        for (const QString& existing : line->readings) {
            if (equalsIgnoringCase(existing, reading))
                return {vocabularyText, {VocabularyInsertion::Kind::AlreadyRegistered, {}}};
        }
        if (line->readings.size() >= Vocabulary::maximumReadings)
            return refuse(VocabularyTexts::tooManyReadings());
        // The whole content is rebuilt in canonical form with the caller's trimmed term. For
        // example, " とうきょう | tokyo = 東京" plus "トーキョー" becomes "とうきょう|tokyo|トーキョー=東京". The replace
        // below covers only [start, contentEnd), so the line end stays as it was.
        const QString merged = canonicalLine(line->readings + QStringList{reading}, term);
        // A bare-term line that gains its first reading starting with "#" would turn into a
        // comment.
        if (!parsesAsEntry(merged))
            return refuse(commentLineMessage());
        QString text = vocabularyText;
        text.replace(line->span.start, line->span.contentEnd - line->span.start, merged);
        if (exceedsVocabularyTextLimit(text))
            return refuse(VocabularyTexts::textLimitReached());
        return {text, {VocabularyInsertion::Kind::Merged, {}}};
    }

    // The append branch is reached only when no line in effect has the term.
    if (parseVocabulary(vocabularyText).entries.size() >= Vocabulary::maximumEntries)
        return {vocabularyText, {VocabularyInsertion::Kind::LimitReached, {}}};
    const QString newLine = reading.isEmpty() ? term : reading + u'=' + term;
    if (!parsesAsEntry(newLine))
        return refuse(commentLineMessage());
    // Trimming first drops blank space around the text, so "a\n\n" plus "b" gives "a\nb" rather
    // than leaving an empty line between them.
    const QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(vocabularyText);
    QString text = trimmed.isEmpty() ? newLine : trimmed + u'\n' + newLine;
    if (exceedsVocabularyTextLimit(text))
        return refuse(VocabularyTexts::textLimitReached());
    return {std::move(text), {VocabularyInsertion::Kind::Added, {}}};
}

} // namespace parlo
