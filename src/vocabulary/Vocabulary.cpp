/*
 * Turns the user's vocabulary text into entries and issues. normalizeVocabularyText applies NFC
 * everywhere except to CJK compatibility ideographs, which it copies through unchanged.
 * parseVocabulary normalizes the text, splits it into lines, parses each line on its own and stops
 * at the entry limit. exceedsVocabularyTextLimit measures the UTF-8 size, and it skips the
 * encoding whenever the UTF-16 length alone settles the answer.
 */
#include "vocabulary/Vocabulary.h"

#include "vocabulary/VocabularyText.h"
#include "vocabulary/VocabularyTexts.h"

#include "core/Characters.h"
#include "core/Lines.h"
#include "core/Normalization.h"

namespace parlo {

namespace {

using namespace vocabulary_detail;

bool isCompatibilityIdeograph(char32_t c)
{
    return (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

bool hasCompatibilityIdeograph(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Ideographs in U+F900–U+FAFF are single UTF-16 units, so the unit itself is compared.
        if (u >= 0xF900 && u <= 0xFAFF)
            return true;
        // U+2F800–U+2FA1F are encoded with the high surrogate U+D87E.
        if (u == 0xD87E && i + 1 < text.size() && isCompatibilityIdeograph(QChar::surrogateToUcs4(u, text[i + 1].unicode())))
            return true;
    }
    return false;
}

} // namespace

QStringList Vocabulary::terms() const
{
    QStringList result;
    result.reserve(entries.size());
    for (const Entry& entry : entries)
        result.append(entry.term);
    return result;
}

QStringList Vocabulary::termsAndReadings() const
{
    QStringList result;
    for (const Entry& entry : entries) {
        result.append(entry.term);
        result.append(entry.aliases);
    }
    return result;
}

QString normalizeVocabularyText(const QString& text)
{
    // Fast path: a text without any compatibility ideograph goes through NFC in one call.
    if (!hasCompatibilityIdeograph(text))
        return core::Normalization::nfc(text);
    QString result;
    result.reserve(text.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    // Walks the text one scalar at a time. Each compatibility ideograph closes the current run:
    // the run before it goes through NFC, the ideograph is appended raw, and the next run starts
    // right after it.
    while (i < text.size()) {
        const qsizetype scalarStart = i;
        char32_t c = text[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
        if (!isCompatibilityIdeograph(c))
            continue;
        result += core::Normalization::nfc(text.sliced(runStart, scalarStart - runStart));
        result += QStringView(text).sliced(scalarStart, i - scalarStart);
        runStart = i;
    }
    result += core::Normalization::nfc(text.sliced(runStart));
    return result;
}

Vocabulary parseVocabulary(const QString& text)
{
    Vocabulary vocabulary;
    const QStringList lines = core::Lines::splitAtNewlines(normalizeVocabularyText(text));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const std::optional<ParsedLine> line = parseVocabularyLine(lines[index]);
        if (!line)
            continue; // blank or comment
        if (!line->isValid()) {
            vocabulary.issues.append(VocabularyTexts::lineIssue(index + 1));
            continue;
        }
        // The limit is checked only after validity, so rejected lines never count toward
        // maximumEntries. When an 801st valid entry appears, one limit issue is added and the rest
        // of the text is ignored.
        if (vocabulary.entries.size() >= Vocabulary::maximumEntries) {
            vocabulary.issues.append(VocabularyTexts::limitReached());
            break;
        }
        vocabulary.entries.append(line->entry);
    }
    return vocabulary;
}

bool exceedsVocabularyTextLimit(QStringView text)
{
    // At most three UTF-8 bytes per UTF-16 unit: most texts need no counting.
    if (text.size() * 3 <= Vocabulary::maximumTextBytes)
        return false;
    return text.toUtf8().size() > Vocabulary::maximumTextBytes;
}

} // namespace parlo
