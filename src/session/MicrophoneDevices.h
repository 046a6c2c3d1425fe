#pragma once

#include "audio/MicrophoneDevice.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlo::platform {
class MicrophoneDeviceReading;
}

// The microphones the session offers and pins, read through the device questions.
namespace parlo::MicrophoneDevices {

// The system's own aggregate devices ("CADefaultDeviceAggregate…",
// "VPAUAggregateAudioDevice…"): never offered, never resolved, never remembered.
bool isSystemAggregateUID(const QString& uid);

// The system default input, described with source systemDefault.
MicrophoneDevice readDefaultMicrophone(const platform::MicrophoneDeviceReading& reader);

// Every live device with input channels, a unique id and a name, once per unique id,
// sorted by name as file managers sort.
QList<MicrophoneDeviceOption> listInputDevices(const platform::MicrophoneDeviceReading& reader);

// The pinned device when it is present, alive and named; nothing otherwise.
std::optional<MicrophoneDevice> resolveMicrophoneByUID(const QString& uid, const platform::MicrophoneDeviceReading& reader);

// The key the input boost of a microphone is remembered under: the pinned device's uid,
// else "default:" and the name of the system's default microphone.
QString microphoneBoostKey(const QString& pinnedUID, const MicrophoneDevice& defaultMicrophone);

} // namespace parlo::MicrophoneDevices
