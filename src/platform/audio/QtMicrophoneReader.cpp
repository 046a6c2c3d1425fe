/*
 * Answers device questions for the microphone layer from Qt Multimedia's input list, read afresh
 * on every call. Devices are addressed by numbers made from Qt's device ids with
 * audioDeviceNumber. Each per-device question first looks the number up with findAudioInput, so a
 * device that has left the list answers nothing.
 */
#include "platform/audio/QtMicrophoneReader.h"

#include "platform/audio/QtAudioDevices.h"

#include <QMediaDevices>

namespace parlo::platform {

std::optional<std::vector<quint32>> QtMicrophoneReader::deviceIDs() const
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    // More than 256 inputs yields no list at all rather than a partial one.
    if (inputs.size() > 256)
        return std::nullopt;
    std::vector<quint32> ids;
    for (const QAudioDevice& device : inputs)
        ids.push_back(audioDeviceNumber(device.id()));
    return ids;
}

std::optional<quint32> QtMicrophoneReader::inputChannelCount(quint32 device) const
{
    const auto found = findAudioInput(device);
    if (!found)
        return std::nullopt;
    // A negative channel count from Qt is reported as 0.
    return quint32(std::max(0, found->maximumChannelCount()));
}

std::optional<quint32> QtMicrophoneReader::uint32Property(quint32 selector, quint32 object) const
{
    // The system object answers only the default-input question, and nothing when Qt reports no
    // default input.
    if (object == audioSystemObject) {
        if (selector != AudioProperty::defaultInputDevice)
            return std::nullopt;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        return device.isNull() ? std::nullopt : std::optional<quint32>(audioDeviceNumber(device.id()));
    }
    if (!findAudioInput(object))
        return std::nullopt;
    if (selector == AudioProperty::objectClass)
        return AudioObjectClass::device;
    if (selector == AudioProperty::isAlive)
        return 1;
    return std::nullopt;
}

std::optional<QString> QtMicrophoneReader::stringProperty(quint32 selector, quint32 object) const
{
    const auto found = findAudioInput(object);
    if (!found)
        return std::nullopt;
    if (selector == AudioProperty::name)
        return found->description();
    if (selector == AudioProperty::deviceUID)
        return QString::fromUtf8(found->id());
    return std::nullopt;
}

std::optional<quint32> QtMicrophoneReader::deviceForUID(const QString& uid) const
{
    // A UID becomes its number the same way deviceIDs makes one, so the number is returned only
    // while that input is still listed.
    const quint32 number = audioDeviceNumber(uid.toUtf8());
    return findAudioInput(number) ? std::optional<quint32>(number) : std::nullopt;
}

} // namespace parlo::platform
