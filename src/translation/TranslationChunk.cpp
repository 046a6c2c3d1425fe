#include "translation/TranslationChunk.h"

#include "core/Graphemes.h"
#include "core/Regex.h"

namespace parlo::TranslationChunking {
namespace {

using core::Graphemes::count;

// A piece of text with its length in characters, so that joining pieces does not
// count them again.
struct Counted {
    QString text;
    qsizetype length = 0;
};

// Length of a + separator + b. Only the characters at the two seams can merge (a space
// takes a following combining mark, for example), so only they are counted again.
qsizetype joinedLength(const Counted& a, QStringView separator, const Counted& b)
{
    const QString seam = core::Graphemes::suffix(a.text, 1) + separator.toString() + core::Graphemes::prefix(b.text, 1);
    return a.length + b.length + count(seam) - (a.text.isEmpty() ? 0 : 1) - (b.text.isEmpty() ? 0 : 1);
}

struct Line {
    Counted content;
    QString lineBreak; // "\n", "\r\n", or empty for the last line
};

// Lines end at every line feed; a carriage return before it belongs to the break.
std::vector<Line> splitLines(const QString& text)
{
    std::vector<Line> lines;
    const QStringList pieces = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        QString lineBreak;
        if (i + 1 < pieces.size()) {
            lineBreak = QStringLiteral("\n");
            if (piece.endsWith(QLatin1Char('\r'))) {
                piece.chop(1);
                lineBreak = QStringLiteral("\r\n");
            }
        }
        const qsizetype length = count(piece);
        lines.push_back({{std::move(piece), length}, std::move(lineBreak)});
    }
    return lines;
}

// The stretches of the line between sentence ends; the whitespace after each end is
// dropped.
std::vector<Counted> sentencesOf(const QString& line)
{
    std::vector<Counted> sentences;
    qsizetype start = 0;
    const core::Regex boundary = core::Regex::compile(QStringLiteral("(?<=[.!?。！？])\\s+"));
    for (const core::RegexMatch& match : boundary.allMatches(line)) {
        // A match that would split a character is no sentence boundary.
        if (!core::Graphemes::isBoundary(line, match.start()) || !core::Graphemes::isBoundary(line, match.end()))
            continue;
        QString sentence = line.sliced(start, match.start() - start);
        const qsizetype length = count(sentence);
        sentences.push_back({std::move(sentence), length});
        start = match.end();
    }
    QString last = line.sliced(start);
    const qsizetype length = count(last);
    sentences.push_back({std::move(last), length});
    return sentences;
}

} // namespace

QStringList splitLongLine(const QString& line, int limit)
{
    QStringList pieces;
    Counted current;
    for (Counted sentence : sentencesOf(line)) {
        while (sentence.length > limit) {
            if (!current.text.isEmpty()) {
                pieces.append(current.text);
                current = {};
            }
            const qsizetype cut = core::Graphemes::offsetOf(sentence.text, limit);
            pieces.append(sentence.text.first(cut));
            sentence = {sentence.text.sliced(cut), sentence.length - limit};
        }
        if (current.text.isEmpty()) {
            current = std::move(sentence);
            continue;
        }
        const qsizetype joined = joinedLength(current, u" ", sentence);
        if (joined > limit) {
            pieces.append(current.text);
            current = std::move(sentence);
        } else {
            current = {current.text + QLatin1Char(' ') + sentence.text, joined};
        }
    }
    if (!current.text.isEmpty() || pieces.isEmpty())
        pieces.append(current.text);
    return pieces;
}

std::vector<TranslationChunk> splitIntoChunks(const QString& text, int limit)
{
    std::vector<TranslationChunk> chunks;
    const std::vector<Line> lines = splitLines(text);
    Counted current;
    QString breakAfterCurrent;
    bool pending = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.content.length > limit) {
            if (pending) {
                chunks.push_back({current.text, breakAfterCurrent});
                current = {};
                pending = false;
            }
            const QStringList pieces = splitLongLine(line.content.text, limit);
            for (qsizetype p = 0; p < pieces.size(); ++p)
                chunks.push_back({pieces[p], p + 1 < pieces.size() ? QStringLiteral(" ") : line.lineBreak});
        } else if (pending) {
            // Line breaks never merge with their neighbours, so lengths simply add up.
            const qsizetype joined = current.length + 1 + line.content.length;
            if (joined > limit) {
                chunks.push_back({current.text, breakAfterCurrent});
                current = line.content;
            } else {
                current = {current.text + breakAfterCurrent + line.content.text, joined};
            }
        } else {
            current = line.content;
            pending = true;
        }
        breakAfterCurrent = line.lineBreak;
    }
    if (pending || chunks.empty())
        chunks.push_back({current.text, QString()});
    return chunks;
}

QStringList joinTranslations(const QStringList& translations, const std::vector<TranslationChunk>& chunks)
{
    QStringList joined;
    const qsizetype pairs = std::min<qsizetype>(translations.size(), qsizetype(chunks.size()));
    for (qsizetype i = 0; i < pairs; ++i)
        joined.append(translations[i] + chunks[std::size_t(i)].trailing);
    return joined;
}

} // namespace parlo::TranslationChunking
