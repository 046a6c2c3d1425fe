#pragma once

#include "recognition/whisper/WhisperInferenceBackend.h"

#include <QtGlobal>

#include <optional>

namespace parlo::app {

// What the recognisers run on apart from the system's own layers, for a test that runs
// the whole application: the physical memory it reads (the memory classes decide the
// defaults) and where the Whisper model files come from (a test serves its own model
// under its digest). Nothing a user can set.
struct RecognitionSources {
    std::optional<quint64> physicalMemory; // none: this machine's
    std::optional<WhisperInferenceBackend::Sources> whisperModels; // none: the published files
};

} // namespace parlo::app
