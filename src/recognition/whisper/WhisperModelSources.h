#pragma once

#include "recognition/WhisperModelVariant.h"
#include "recognition/whisper/WhisperArtifact.h"

#include <QString>

// Where the Whisper model files come from and what they are: one ggml conversion of
// Whisper large-v3 per build, at the address whisper.cpp's own model script uses,
// pinned by the SHA-1 digest its model table publishes. The table gives sizes only to
// a tenth of a GiB, so each file's size carries a margin.
namespace parlo::WhisperModelSources {

struct Source {
    const char* fileName;
    qint64 publishedSize; // bytes
    const char* sha1;
};

const Source& source(WhisperModelVariant variant);

// The file of the build as the store fetches and checks it.
WhisperModelStore::Artifact artifact(WhisperModelVariant variant);

} // namespace parlo::WhisperModelSources
