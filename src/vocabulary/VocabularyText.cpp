/*
 * Holds the line-level pieces of the vocabulary format. It splits text into line spans that keep
 * their line ends, reads one line into an entry with a validity flag, and counts characters
 * against limits. It also builds canonical lines and appends lines to a text. The editors combine
 * scanLines and parseVocabularyLine to find a line, then splice a canonicalLine back into the
 * span's content range.
 */
#include "vocabulary/VocabularyText.h"

#include "core/Characters.h"
#include "core/Graphemes.h"

namespace parlo::vocabulary_detail {

using core::Characters::trimmedWhitespace;

QList<LineSpan> scanLines(QStringView text)
{
    QList<LineSpan> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!core::Characters::isNewline(text[i].unicode()))
            continue;
        const qsizetype contentEnd = i;
        // A CR directly followed by LF is one line end. For example, "a\r\nb" gives {0,1,3} and
        // {3,4,4}.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lines.append({start, contentEnd, i + 1});
        start = i + 1;
    }
    if (start < text.size())
        lines.append({start, text.size(), text.size()});
    return lines;
}

std::optional<ParsedLine> parseVocabularyLine(QStringView line)
{
    const QString trimmed = trimmedWhitespace(line.toString());
    // The text is trimmed before the "#" check, so "  # note" is a comment too.
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    ParsedLine parsed;
    // Only the first "=" splits the line, so "a=b=c" has the reading "a" and the term "b=c".
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0) {
        parsed.entry.term = trimmed;
    } else {
        parsed.entry.term = trimmedWhitespace(trimmed.sliced(equals + 1));
        parsed.entry.aliases = splitReadings(QStringView(trimmed).first(equals));
    }
    const Vocabulary::Entry& entry = parsed.entry;
    // A line with "=" needs at least one non-empty reading, so "=東京" and "|=東京" are both invalid.
    parsed.valid = !entry.term.isEmpty() && !exceedsCharacters(entry.term, Vocabulary::maximumLength)
        && !(equals >= 0 && entry.aliases.isEmpty());
    for (const QString& reading : entry.aliases)
        parsed.valid = parsed.valid && !exceedsCharacters(reading, Vocabulary::maximumLength);
    return parsed;
}

bool exceedsCharacters(const QString& text, qsizetype limit)
{
    // A grapheme holds at least one UTF-16 unit, so short texts need no counting.
    return text.size() > limit && core::Graphemes::count(text) > limit;
}

QStringList splitReadings(QStringView readings)
{
    QStringList result;
    // Pieces that are empty after trimming are dropped as well, so "a|| |b" gives ["a", "b"].
    for (QStringView piece : readings.split(u'|', Qt::SkipEmptyParts)) {
        QString reading = trimmedWhitespace(piece.toString());
        if (!reading.isEmpty())
            result.append(std::move(reading));
    }
    return result;
}

QString canonicalLine(const QStringList& readings, const QString& term)
{
    // Readings are joined as given; duplicates are not removed here.
    return readings.isEmpty() ? term : readings.join(u'|') + u'=' + term;
}

QString appendedLines(const QString& text, const QStringList& lines)
{
    if (lines.isEmpty())
        return text;
    // Any newline scalar counts as a break, so a text ending in a lone CR gets no added LF.
    const bool needsBreak = !text.isEmpty() && !core::Characters::isNewline(text.back().unicode());
    return text + (needsBreak ? QStringLiteral("\n") : QString()) + lines.join(u'\n');
}

} // namespace parlo::vocabulary_detail
