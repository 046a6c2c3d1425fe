/*
 * Keeps the raw vocabulary text next to the rows that hold valid entries, so that edits can
 * rewrite single lines and leave every other character as it was. The constructor scans the lines
 * with their UTF-16 spans and parses each normalized line on its own. applyingRowEdits then
 * splices replacements or deletions into a copy of the source, using those spans.
 * makeVocabularyLine builds one canonical line from editor input and checks that it parses back as
 * exactly one entry.
 */
#include "vocabulary/VocabularyDocument.h"

#include "vocabulary/VocabularyText.h"
#include "vocabulary/VocabularyTexts.h"

#include "core/Characters.h"

namespace parlo {

using namespace vocabulary_detail;

VocabularyDocument::VocabularyDocument(const QString& text)
    : source(text)
{
    const QList<LineSpan> lines = scanLines(source);
    lineCount = lines.size();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const LineSpan& line = lines[index];
        // The line is normalized only after it is sliced, so contentRange and fullRange stay in
        // the coordinates of the unnormalized source that applyingRowEdits edits.
        const auto parsed = parseVocabularyLine(normalizeVocabularyText(source.sliced(line.start, line.contentEnd - line.start)));
        if (parsed && parsed->isValid())
            rows.append({index, parsed->entry, {line.start, line.contentEnd}, {line.start, line.end}});
    }
}

QString VocabularyDocument::applyingRowEdits(const QHash<qsizetype, std::optional<QString>>& edits) const
{
    QString result = source;
    // Back to front, so the ranges of the rows still to visit stay valid.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const auto edit = edits.constFind(row->id);
        if (edit == edits.cend())
            continue;
        if (edit.value())
            result.replace(row->contentRange.start, row->contentRange.length(), *edit.value());
        else
            result.remove(row->fullRange.start, row->fullRange.length());
    }
    return result;
}

core::Expected<QString> makeVocabularyLine(const QString& readingsText, const QString& termText)
{
    // The term is trimmed before any check, so a term made only of whitespace counts as missing.
    const QString term = core::Characters::trimmedWhitespaceAndNewlines(termText);
    if (term.isEmpty())
        return core::fail(VocabularyTexts::spellingMissing());
    const auto hasNewline = [](const QString& text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return core::Characters::isNewline(c.unicode()); });
    };
    // Readings may contain "|", since it is their separator, but the term may not. Neither may
    // contain "=" or a newline, because those would change how the line splits.
    if (term.contains(u'=') || term.contains(u'|') || hasNewline(term) || readingsText.contains(u'=')
        || hasNewline(readingsText))
        return core::fail(QStringLiteral("単語に「=」「|」や改行は使えません。読みを複数指定する場合は「|」で区切ってください。"));
    const QStringList readings = splitReadings(readingsText);
    const bool tooLong = exceedsCharacters(term, Vocabulary::maximumLength)
        || std::any_of(readings.cbegin(), readings.cend(),
                       [](const QString& reading) { return exceedsCharacters(reading, Vocabulary::maximumLength); });
    if (tooLong)
        return core::fail(VocabularyTexts::entryTooLong());
    // The reading count is taken after splitReadings, so it counts the readings that will actually
    // be written.
    if (readings.size() > Vocabulary::maximumReadings)
        return core::fail(VocabularyTexts::tooManyReadings());
    const QString line = canonicalLine(readings, term);
    // Parsing the canonical line again catches text that the parser would not read as a single
    // entry, such as a line it takes for a comment.
    if (parseVocabulary(line).entries.size() != 1)
        return core::fail(VocabularyTexts::commentLine());
    return line;
}

} // namespace parlo
