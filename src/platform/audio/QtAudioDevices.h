#pragma once

#include <QAudioDevice>
#include <QByteArray>

#include <optional>

namespace parlo::platform {

// The device number of a Qt audio device: a stable hash of its id, never 0 (no
// device) or 1 (the system object).
quint32 audioDeviceNumber(const QByteArray& id);

// The input device with that number among the current inputs.
std::optional<QAudioDevice> findAudioInput(quint32 number);

} // namespace parlo::platform
