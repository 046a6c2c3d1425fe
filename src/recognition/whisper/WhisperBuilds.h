#pragma once

#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/WhisperArtifact.h"

#include <QString>

#include <vector>

namespace parlo {

// What each Whisper build consists of and where it lives.
namespace WhisperBuilds {

// The status text while a verified build is loaded into memory.
QString loadingMessage(WhisperModelVariant variant);
// The build's folder under the application's data folder; computed once.
QString modelDirectory(WhisperModelVariant variant);
// The build's one model file inside its folder: "ggml-large-v3.bin",
// "ggml-large-v3-q5_0.bin".
QString modelFileName(WhisperModelVariant variant);
// The build's files in download order; computed once.
const std::vector<WhisperModelStore::Artifact>& artifacts(WhisperModelVariant variant);
// Names the whole set of pinned files of the build.
QString expectedRevision(WhisperModelVariant variant);

} // namespace WhisperBuilds

} // namespace parlo
