#pragma once

#include "SpeechLikeSignal.h"

#include <QDataStream>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

namespace parlo::test {

// Writes `seconds` of 16-bit stereo PCM at 48 kHz as a WAV file, both channels carrying
// `level(t)` (in −1…1) at each time t in seconds. False when the file cannot be written.
inline bool writeStereoWav(const QString& path, double seconds, const std::function<double(double)>& level)
{
    const int rate = 48000;
    const int frames = int(seconds * rate);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames) * 4;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < frames; ++i) {
        const auto sample = qint16(std::lround(32767 * level(double(i) / rate)));
        out << sample << sample;
    }
    return out.status() == QDataStream::Ok;
}

// Writes `seconds` of SpeechLikeSignal as writeStereoWav does.
inline bool writeSpeechLikeWav(const QString& path, double seconds)
{
    SpeechLikeSignal voice(48000, 0.99);
    return writeStereoWav(path, seconds, [&](double t) { return std::clamp(0.03 * voice.next(t), -1.0, 1.0); });
}

} // namespace parlo::test
