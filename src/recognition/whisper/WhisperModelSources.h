#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Where the Whisper model files come from and what they are: the file table of both
// builds with their sizes, and the pinned sources. Values not known to this project
// are empty: an empty digest is never accepted as verified and an empty URL is never
// fetched.
namespace parlo::WhisperModelSources {

inline constexpr qint64 notInBuild = -1;

struct Row {
    const char* path;
    qint64 largeSize;
    qint64 compactSize; // notInBuild for the files only the normal build has
    const char* largeDigest;
    const char* compactDigest;
};

// Core ML model files, then the tokenizer files (paths beginning with "Tokenizer/").
const std::vector<Row>& rows();

struct Pinned {
    QString host; // the model-hosting service
    QString coreMLRepository; // public repository of Core ML conversions of Whisper
    QString tokenizerRepository; // the publisher's own Whisper large-v3 repository
    QString coreMLRevision; // 40 hex digits
    QString tokenizerRevision; // 40 hex digits
};
const Pinned& pinned();

} // namespace parlo::WhisperModelSources
