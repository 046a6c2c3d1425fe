#pragma once

#include "platform/whisper/WhisperInference.h"
#include "recognition/whisper/SpeechPresence.h"

#include <QString>

#include <vector>

// Shared material of the Whisper tests.
namespace parlo::test {

// A decoded segment with ordinary scores.
inline platform::WhisperSegment decoded(const QString& text, float start, float end, int seek = 0, float temperature = 0)
{
    platform::WhisperSegment s;
    s.text = text;
    s.start = start;
    s.end = end;
    s.seek = seek;
    s.temperature = temperature;
    s.avgLogprob = -0.3f;
    s.compressionRatio = 1.4f;
    s.noSpeechProb = 0.05f;
    return s;
}

// Speech flags (one per 0.1 s) set from `from` to `to` seconds of a take of `seconds`.
inline std::vector<bool> speechBetween(double from, double to, double seconds)
{
    std::vector<bool> flags(std::size_t(seconds * 10), false);
    for (std::size_t i = std::size_t(from * 10); i < std::size_t(to * 10) && i < flags.size(); ++i)
        flags[i] = true;
    return flags;
}

// A confident presence report over the whole take.
inline SpeechPresence::Report heard(double seconds)
{
    SpeechPresence::Report report;
    for (double start = -0.5; start < seconds; start += 0.25)
        report.windows.push_back({start, 1, 0.9});
    return report;
}

} // namespace parlo::test
