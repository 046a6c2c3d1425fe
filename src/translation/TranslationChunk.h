#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace parlo {

// One piece of a text to translate, and the whitespace that followed it in the text:
// empty, " " (between the pieces of one long line) or the line break ("\n" or "\r\n").
struct TranslationChunk {
    QString text;
    QString trailing;

    bool operator==(const TranslationChunk&) const = default;
};

// Cutting a long text into pieces the translation engine takes, and putting the
// translations back together with the text's line breaks. Lengths are counted in
// user-perceived characters (grapheme clusters).
namespace TranslationChunking {

inline constexpr int chunkLimit = 3000;

// Whole lines joined by their line breaks up to `limit` characters per chunk; a line
// over the limit is cut by splitLongLine and never merged with its neighbours. The
// line break between two chunks is carried in the first one's `trailing`. A line break
// is "\n" or "\r\n", so text with either kind keeps its breaks.
std::vector<TranslationChunk> splitIntoChunks(const QString& text, int limit = chunkLimit);

// One line longer than `limit` as pieces of at most `limit` characters: its sentences
// (ended by . ! ? 。 ！ ？ and whitespace) joined by one space, and a sentence over the
// limit cut every `limit` characters.
QStringList splitLongLine(const QString& line, int limit = chunkLimit);

// Each translation followed by its chunk's `trailing`, for as many pairs as both have.
QStringList joinTranslations(const QStringList& translations, const std::vector<TranslationChunk>& chunks);

} // namespace TranslationChunking
} // namespace parlo
