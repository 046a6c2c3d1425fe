#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Picks among a recogniser's alternative texts: for each run of adjacent segments
// that have alternatives, the combination that mentions the user's vocabulary most,
// with a smaller bonus for text visible on screen. Ties keep the recogniser's
// choice. Pure functions.
namespace parlo::CandidateReranker {

struct Change {
    QString original;    // the recogniser's texts of the changed segments, concatenated
    QString replacement; // the chosen texts of the same segments, concatenated
    friend bool operator==(const Change&, const Change&) = default;
};

struct Result {
    QString text;          // trimmed of white space and line breaks at both ends
    QList<Change> changes; // in transcript order
};

inline constexpr qsizetype maximumCandidates = 4; // per segment
inline constexpr qsizetype maximumGroupSize = 4;  // adjacent segments reranked together

// `segments`: per segment the recogniser's chosen text, then its alternatives.
// `spellings`: every vocabulary term followed by its readings. `screenText`: the text
// read from the frontmost window, or empty.
Result rerank(const QList<QStringList>& segments, const QStringList& spellings,
              const QString& screenText);

// The lower-cased text without the characters that are neither letters nor numbers.
QString key(const QString& text);
// The first text, then further texts with a new non-empty key, at most four.
QStringList candidates(const QStringList& segment);
// The Cartesian product, first segment varying slowest.
QList<QStringList> combinations(const QList<QStringList>& candidateLists);

} // namespace parlo::CandidateReranker
