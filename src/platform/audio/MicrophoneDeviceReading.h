#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace parlo::platform {

// A four-character property or class code, as the device properties are named.
constexpr quint32 fourCharacterCode(const char (&text)[5])
{
    return (quint32(quint8(text[0])) << 24) | (quint32(quint8(text[1])) << 16) | (quint32(quint8(text[2])) << 8)
        | quint32(quint8(text[3]));
}

namespace AudioProperty {
inline constexpr quint32 objectClass = fourCharacterCode("clas");
inline constexpr quint32 isAlive = fourCharacterCode("livn");
inline constexpr quint32 transportType = fourCharacterCode("tran");
inline constexpr quint32 defaultInputDevice = fourCharacterCode("dIn ");
inline constexpr quint32 name = fourCharacterCode("lnam");
inline constexpr quint32 deviceUID = fourCharacterCode("uid ");
} // namespace AudioProperty

namespace AudioObjectClass {
inline constexpr quint32 device = fourCharacterCode("adev");
inline constexpr quint32 aggregateDevice = fourCharacterCode("aagg");
inline constexpr quint32 subDevice = fourCharacterCode("asub");
} // namespace AudioObjectClass

// The system object, which answers `defaultInputDevice`.
inline constexpr quint32 audioSystemObject = 1;

// Synchronous questions about the audio devices. Every failure is an absent value,
// never an error. Devices are known by a non-zero 32-bit number that stays the same
// for a device while it exists.
//
// Contract: stateless and thread-safe; callers ask on the main thread.
class MicrophoneDeviceReading {
public:
    virtual ~MicrophoneDeviceReading() = default;

    // Every device (at most 256); nothing on failure.
    virtual std::optional<std::vector<quint32>> deviceIDs() const = 0;
    // Total input channels of a device.
    virtual std::optional<quint32> inputChannelCount(quint32 device) const = 0;
    // `objectClass`, `isAlive`, `transportType` of a device; `defaultInputDevice` of
    // the system object.
    virtual std::optional<quint32> uint32Property(quint32 selector, quint32 object) const = 0;
    // `name` and `deviceUID` of a device.
    virtual std::optional<QString> stringProperty(quint32 selector, quint32 object) const = 0;
    // The device with that persistent id; nothing (never 0) when none has it.
    virtual std::optional<quint32> deviceForUID(const QString& uid) const = 0;
    // The active sub-devices of an aggregate device (at most 64).
    virtual std::optional<std::vector<quint32>> activeSubDevices(quint32 aggregate) const = 0;
    // The composition of an aggregate device: "subdevices", a list of maps with "uid"
    // and "channels-in".
    virtual std::optional<QVariantMap> aggregateComposition(quint32 aggregate) const = 0;
};

// The input channels of the sub-device `uid` in an aggregate's composition: exactly one
// entry of "subdevices" (at most 64) must have that "uid", and its "channels-in" must be
// a whole number in [0, 4294967295]. Nothing otherwise.
std::optional<quint32> compositionInputChannels(const QVariantMap& composition, const QString& uid);

} // namespace parlo::platform
