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

const QString& host();
const QString& coreMLRepository();
const QString& tokenizerRepository();
const QString& coreMLRevision();
const QString& tokenizerRevision();

} // namespace parlo::WhisperModelSources
