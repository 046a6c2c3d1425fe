/*
 * Two checks decide whether a take is decoded: enough samples with some non-silent sample, and a
 * presence report whose highest score reaches decodeThreshold.
 */
#include "recognition/whisper/WhisperTakeGate.h"

#include <algorithm>
#include <cmath>

namespace parlo::WhisperTakeGate {

namespace {

constexpr std::size_t shortestTake = 1600; // fewer samples (under 0.1 s) give no text
constexpr float digitalSilence = 0.0001f;

} // namespace

bool hasSignal(const std::vector<float>& samples)
{
    if (samples.size() < shortestTake)
        return false;
    // A take with one sample above 0.0001 in magnitude passes, wherever that sample is.
    return std::any_of(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > digitalSilence; });
}

bool heardSpeech(const SpeechPresence::Report& report)
{
    const auto highest = report.maxSpeech();
    return !highest || *highest >= SpeechPresence::decodeThreshold;
}

} // namespace parlo::WhisperTakeGate
