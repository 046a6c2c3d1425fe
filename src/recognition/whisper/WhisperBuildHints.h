#pragma once

#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/MachineProfile.h"

#include <QString>

#include <optional>

namespace parlo {

// The advice shown beside the Whisper build choice. With 12 GiB of memory or more the
// memory-saving build is said to be less accurate; with less, the normal build is said
// to be slow (and below 8 GiB without a system recogniser, the memory-saving one too).
std::optional<QString> whisperBuildHint(const MachineProfile& machine, WhisperModelVariant build);

// The slowness warning alone: with less than 12 GiB and the normal build chosen, or
// below 8 GiB where the memory-saving build is the only recogniser.
std::optional<QString> whisperSpeedHint(const MachineProfile& machine, WhisperModelVariant build);

} // namespace parlo
