#pragma once

#include "audio/MicrophoneDevice.h"
#include "platform/audio/MicrophoneDeviceReading.h"

#include <set>
#include <vector>

namespace parlo {

class MicrophoneSession;

// Naming the devices: plain devices by their own name, aggregates by the names of
// their active input sub-devices. Every failure of the reader becomes an absent value.
namespace MicrophoneInput {

struct InputDeviceName {
    quint32 id = 0;
    QString name;
    bool operator==(const InputDeviceName&) const = default;
};

// Describes a device (nothing: every field absent; 0: not connected).
MicrophoneDevice describeDevice(std::optional<quint32> id, MicrophoneDevice::Source source,
                                const platform::MicrophoneDeviceReading& reader);

// The device a running capture records from (source `recording`); without a session,
// or once it is torn down, a description with every field absent.
MicrophoneDevice currentDevice(const MicrophoneSession* session, const platform::MicrophoneDeviceReading& reader);

// The input devices behind `id`, walking aggregates and sub-devices. `visited` and
// `budget` (devices still allowed) end cycles and runaway nesting; any unreadable step
// makes the whole result absent.
std::optional<std::vector<InputDeviceName>> subDeviceNames(quint32 id, std::set<quint32>& visited, int& budget,
                                                           const platform::MicrophoneDeviceReading& reader);

} // namespace MicrophoneInput
} // namespace parlo
