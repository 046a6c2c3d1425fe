#pragma once

#include "recognition/whisper/SpeechPresence.h"

#include <vector>

// Whether a finished take goes to Whisper at all: a take too short or digitally silent
// gives no text, and neither does one in which the presence measure heard no speech.
namespace parlo::WhisperTakeGate {

// At least 0.1 s (at 16 kHz), and some sample above digital silence.
bool hasSignal(const std::vector<float>& samples);
// No measurement (none usable) lets the take through.
bool heardSpeech(const SpeechPresence::Report& report);

} // namespace parlo::WhisperTakeGate
