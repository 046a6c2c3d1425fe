#pragma once

#include "platform/audio/MicrophoneDeviceReading.h"

#include <QString>

#include <optional>

namespace parlo {

// A microphone as the session shows it: the device in use during a recording, or the
// system default / preferred device outside one. Absent fields could not be read.
struct MicrophoneDevice {
    enum class Source { systemDefault, recording };

    std::optional<quint32> id{};
    std::optional<QString> name{};
    std::optional<bool> isConnected{};
    Source source = Source::recording;
    std::optional<quint32> transport{}; // four-character transport code, where the system has one

    bool operator==(const MicrophoneDevice&) const = default;
};

// The transport codes that the screens single out.
namespace MicrophoneTransport {
inline constexpr quint32 bluetooth = platform::fourCharacterCode("blue");
inline constexpr quint32 bluetoothLE = platform::fourCharacterCode("blea");
inline constexpr quint32 builtIn = platform::fourCharacterCode("bltn");
} // namespace MicrophoneTransport

// One selectable input device of the microphone list.
struct MicrophoneDeviceOption {
    quint32 id = 0;
    QString uid; // persistent: what the settings store
    QString name;
    std::optional<quint32> transport;

    bool operator==(const MicrophoneDeviceOption&) const = default;
};

} // namespace parlo
