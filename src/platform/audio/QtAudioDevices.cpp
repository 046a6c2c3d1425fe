/*
 * Maps Qt's opaque audio device ids to the numeric device numbers used elsewhere, and back by
 * searching the current inputs.
 */
#include "platform/audio/QtAudioDevices.h"

#include <QMediaDevices>

namespace parlo::platform {

quint32 audioDeviceNumber(const QByteArray& id)
{
    quint32 hash = 2166136261u; // FNV-1a
    for (const char byte : id) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Hash values 0 and 1 are shifted to 2 and 3, keeping the reserved numbers free.
    return hash <= 1 ? hash + 2 : hash;
}

std::optional<QAudioDevice> findAudioInput(quint32 number)
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (audioDeviceNumber(device.id()) == number)
            return device;
    }
    return std::nullopt;
}

} // namespace parlo::platform
