#pragma once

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

// Writes `seconds` of syllables of a voiced sound (a gliding pulse train through a
// vowel-like resonance, 0.2 s of every 0.3 s) as writeStereoWav does: what the speech
// presence measure hears as speech.
inline bool writeSpeechLikeWav(const QString& path, double seconds)
{
    const double rate = 48000;
    const double r = 0.99;
    const double theta = 2 * M_PI * 700 / rate;
    double phase = 0;
    double y1 = 0;
    double y2 = 0;
    return writeStereoWav(path, seconds, [&](double t) {
        const double inSyllable = std::fmod(t, 0.3);
        phase += (110 + 50 * std::sin(2 * M_PI * 1.3 * t)) / rate;
        double pulse = 0;
        if (phase >= 1) {
            phase -= 1;
            pulse = 1;
        }
        const double excitation = inSyllable < 0.2 ? pulse * std::sin(M_PI * inSyllable / 0.2) : 0;
        const double y = excitation + 2 * r * std::cos(theta) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return std::clamp(0.03 * y, -1.0, 1.0);
    });
}

} // namespace parlo::test
