#pragma once

#include "vocabulary/Vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace parlo {

// What the frontmost window showed when a take ended (empty when unread).
struct ScreenReading {
    QString text;
    QString appName;
};

// What the corrections make of a recogniser's finished text.
struct FinishedText {
    QString text; // corrected, trimmed: the transcript
    QStringList uncertainWords; // the low-confidence spans still in the text
    QStringList doubtfulWords; // the first six of them, shown
    QString candidateNote; // which of the recogniser's candidates were taken
    QString readingNote; // what the vocabulary's readings changed
    QString doubtfulNote; // the doubtful words, quoted
    bool punctuationOnly = false; // nothing but punctuation and symbols: no text at all
};

// The recogniser's own candidates (per segment: its choice, then alternatives), then the
// vocabulary's spellings and readings, applied to `recognised`; `screenText` is what the
// frontmost window shows. `lowConfidenceSpans`: the spans the recogniser doubts.
FinishedText correctFinishedText(const QString& recognised, const QList<QStringList>& candidateSegments,
                                 const QStringList& lowConfidenceSpans, const Vocabulary& vocabulary,
                                 const QString& screenText);

// The note on a quiet take's input boost; empty below three decibels.
QString inputBoostNote(double decibels);

} // namespace parlo
