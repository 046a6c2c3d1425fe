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
    // When set, the decoder ignores the audio and writes exactly this text, then ends:
    // CJK ideographs (one token each), all different and at least a dozen (fewer would
    // read to whisper.cpp as a repetition), at most 59. Needs the width of 64 and one
    // layer. Empty: random weights, meaningless text.
    QString script;

    static TinyWhisperModel largeV3()
    {
        TinyWhisperModel model;
        model.width = 1280;
        model.heads = 20;
        model.layers = 32;
        return model;
    }

    QByteArray bytes() const;
    bool write(const QString& path) const;
    bool writeTo(QIODevice& device) const;
};

QString tinyWhisperToken(int id);

} // namespace parlo::test
