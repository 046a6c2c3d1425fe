#pragma once

#include "recognition/DictationEngine.h"
#include "recognition/system/SpeechEngine.h"

#include <functional>

namespace parlo::app {

// Makes the Whisper recogniser for a build (the Whisper recogniser's own factory).
using WhisperFactory = std::function<std::shared_ptr<DictationBackend>(WhisperModelVariant)>;

// The factory the session passes to the dictation engine: a new SpeechEngine for
// `apple`; for `whisper`, a Whisper recogniser for the build that suits the physical
// memory read at the call. Keeps nothing itself: every call makes a new recogniser.
DictationEngine::Factory defaultRecogniserFactory(SpeechEngine::Dependencies apple, WhisperFactory whisper,
                                                  std::function<quint64()> physicalMemory = {});

} // namespace parlo::app
