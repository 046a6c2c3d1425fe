#pragma once

#include "core/Clock.h"
#include "recognition/ModelComparison.h"

#include <QString>

#include <map>

namespace parlo {

// What the finishing pipeline learns on the way and the delivery shows with the result.
struct FinishingValues {
    core::Clock::TimePoint started{}; // when finishing began, for the processing time
    QString partialNote; // the recogniser ran out of time before its text was final
    QString candidateNote; // alternatives taken from the recogniser's candidates
    QString readingNote; // katakana replaced by registered spellings
    QString doubtfulNote; // words the recogniser was unsure of
    QString boostNote; // quiet input was amplified
    bool quietInput = false; // the last microphone reading was too quiet to trust
    // The delivered text itself is only what was recognised in time (not the case when
    // only the preview recogniser ran out of time).
    bool textIsPartial = false;

    // The notes shown with the result, after the microphone's own note.
    QString notes(const QString& microphoneNote) const
    {
        return microphoneNote + partialNote + candidateNote + readingNote + doubtfulNote + boostNote;
    }
};

} // namespace parlo
