#pragma once

#include "core/Regex.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Proposes vocabulary entries from the user's hand corrections of a transcript: a
// misheard English word or katakana rendering replaced in place by the spelling the
// user wanted. Only Latin words and katakana runs take part. Pure functions.
namespace parlo::CorrectionLearner {

struct Suggestion {
    QString heard;   // the phrase as recognised (at most three words)
    QString written; // the phrase as the user wrote it
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

inline size_t qHash(const Suggestion& suggestion, size_t seed = 0)
{
    return qHashMulti(seed, suggestion.heard, suggestion.written);
}

// Token-index ranges, end exclusive, in the full token lists.
struct Difference {
    qsizetype heardStart = 0;
    qsizetype heardEnd = 0;
    qsizetype writtenStart = 0;
    qsizetype writtenEnd = 0;
    friend bool operator==(const Difference&, const Difference&) = default;
};

struct Context {
    std::optional<QString> before; // the first non-white-space character before
    std::optional<QString> after;  // the first non-white-space character after
    friend bool operator==(const Context&, const Context&) = default;
};

// Suggestions in order of appearance, without duplicates and without those already
// answered; empty when nothing qualifies.
QList<Suggestion> suggestions(const QString& baseline, const QString& edited,
                              const QSet<Suggestion>& answered);

// UTF-16 ranges of the Latin words and katakana runs of `text`, in order.
QList<core::TextRange> tokens(const QString& text);
// The differences of a longest-common-subsequence alignment of two token lists, in
// order; none when the trimmed middles would need more than 40000 cells.
QList<Difference> align(const QStringList& heard, const QStringList& written);
// Context of the tokens [from, to) of `text`.
Context contextCharacters(const QList<core::TextRange>& tokens, qsizetype from, qsizetype to,
                          const QString& text);
// Whether only spaces and tabs stand between consecutive tokens of [from, to).
bool joinedByBlanks(const QList<core::TextRange>& tokens, qsizetype from, qsizetype to,
                    const QString& text);
// Only " " and "\t" (the empty text included).
bool isBlankGap(QStringView gap);
// The tokens of [from, to) split into runs wherever the gap is not blank.
QList<QStringList> phraseRuns(const QList<core::TextRange>& tokens, qsizetype from, qsizetype to,
                              const QString& text);

inline constexpr qsizetype alignmentCellLimit = 40000;

} // namespace parlo::CorrectionLearner
