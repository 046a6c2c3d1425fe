#pragma once

#include "core/Expected.h"

#include <QString>

#include <cstdio>
#include <memory>

namespace parlo::platform {

// Reads a Whisper model file in whisper.cpp's ggml format through and checks it against
// what the two large-v3 builds are: the magic, the dimensions (large-v3's vocabulary,
// mel bands and context lengths, consistent widths, heads and layers), the weight type
// (16-bit floats or 5-bit quantised; a file of 32-bit floats passes whisper.cpp's loader
// but aborts the process in the first convolution), and every tensor's name, shape,
// type and extent, up to the file's exact end. whisper.cpp trusts the file and aborts the
// whole process on some malformed ones, so nothing reaches it unchecked.
namespace WhisperModelFile {

enum class Problem {
    missing, // no file, or not a regular file
    truncated, // it ends before its declared contents
    foreign, // not a Whisper model of the expected kind
};

// The Japanese text the user sees for a problem.
QString message(Problem problem);

struct Dimensions {
    int vocabulary = 0;
    int audioContext = 0;
    int audioWidth = 0;
    int audioHeads = 0;
    int audioLayers = 0;
    int textContext = 0;
    int textWidth = 0;
    int textHeads = 0;
    int textLayers = 0;
    int melBands = 0;
    int fileType = 0; // 1: 16-bit floats, 8: 5-bit quantised (plus the quantisation version × 1000)
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file without following a symbolic link at its path and checks it. On success
// the open file is positioned at its start, ready to be read by the loader, so the file
// that was checked is the file that is loaded.
struct Checked {
    File file;
    Dimensions dimensions;
};
core::Expected<Checked, Problem> open(const QString& path);

} // namespace WhisperModelFile

} // namespace parlo::platform
