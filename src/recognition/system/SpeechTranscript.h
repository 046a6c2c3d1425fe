#pragma once

#include "platform/speech/SpeechFramework.h"

#include <QList>
#include <QStringList>

namespace parlo {

// The merged recognition of one take: the latest reading of each stretch of audio,
// ordered by audio time. Volatile results replace what they overlap; final results
// replace overlapping volatile ones and cut overlapping final ones, whose parts outside
// the new range survive when their text can be located by audio time. A plain value.
class SpeechTranscript {
public:
    struct Segment {
        platform::AudioTimeRange range;
        platform::SpeechText value;
        QList<platform::SpeechText> alternatives;
        bool isFinal = false;
        bool operator==(const Segment&) const = default;
    };

    const QList<Segment>& segments() const { return segments_; }

    void merge(const platform::SpeechText& text, const QList<platform::SpeechText>& alternatives,
               const platform::AudioTimeRange& range, bool isFinal);
    // Every segment's text joined without separator, trimmed of white space and line
    // breaks at both ends of the whole.
    QString text() const;
    // Per segment: its text, then each distinct alternative (canonical equivalence).
    QList<QStringList> candidateSegments() const;
    // The doubtful stretches by the runs' confidences (none counts as 1.0).
    QStringList lowConfidenceSpans(double threshold) const;

private:
    QList<Segment> segments_;
};

} // namespace parlo
