#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace parlo::test {

// A Whisper model in whisper.cpp's ggml format, as small as the format allows for the
// large-v3 vocabulary: deterministic random weights, so it loads and decodes (into
// meaningless text) in a fraction of a second. Its text token `id` reads as one CJK
// ideograph, tinyWhisperToken(id) (220 is the space, as in the real vocabulary).
// largeV3() has the real model's shapes, for benchmarks (a 3 GB file).
struct TinyWhisperModel {
    int width = 64;
    int heads = 1;
    int layers = 1;
    int fileType = 1; // 1: 16-bit weight matrices (0 would be 32-bit floats throughout)
    quint32 seed = 1;

    static TinyWhisperModel largeV3() { return {1280, 20, 32}; }

    QByteArray bytes() const;
    bool write(const QString& path) const;
    bool writeTo(QIODevice& device) const;
};

QString tinyWhisperToken(int id);

} // namespace parlo::test
