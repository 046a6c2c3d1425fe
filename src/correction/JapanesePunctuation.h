#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace parlo {

// Drops the spaces (U+0020, U+3000) that stand next to Japanese characters; spaces
// between Latin words, at either end, and runs of two spaces stay.
QString removeSpacesAroundJapanese(const QString& text);

// Turns the pauses of each line into 。, ？ or 、 where the wording shows a sentence or
// clause boundary, adds an end mark to each line and removes the remaining spaces
// around Japanese. Returns the input unchanged if anything but white space and the
// marks 。、？ would differ.
QString addJapanesePunctuation(const QString& text);

// One scalar in U+3041–U+309F.
bool isHiraganaCharacter(QStringView character);

namespace JapanesePunctuation {

QString punctuateLine(const QString& line);
// The mark that replaces the pause between `previous` and `next`, if any.
std::optional<QString> markBetween(const QString& previous, const QString& next);
// The mark that ends a line, if any.
std::optional<QString> endMark(const QString& text);
// Whether `segment` goes on with the clause before it (a particle, a conjunction…).
bool continuesClause(const QString& segment);
bool endsPolitely(const QString& text);

// Fixed word lists, in their stored order (JapanesePunctuationWords.cpp).
std::span<const QStringView> questionEndings();
std::span<const QStringView> politeEndings();
std::span<const QStringView> politeParticleSuffixes();
std::span<const QStringView> responseWords();
std::span<const QStringView> standaloneSentenceWords();
std::span<const QStringView> clauseContinuationWords();
std::span<const QStringView> continuationPrefixes();
// The small kana and ー, each one character.
std::span<const QStringView> smallKana();
// Words ending in て that do not end a sentence (について, そして…).
std::span<const QStringView> teEndingExceptions();

} // namespace JapanesePunctuation
} // namespace parlo
