/*
 * Answers device queries from an in-memory table of Device records keyed by id, for code that
 * names and lists microphones. Each query looks up the record and returns the matching optional
 * field, so an unset field or unknown id comes back absent. The system object answers only the
 * default-input query.
 */
#include "platform/fakes/FakeMicrophoneReader.h"

#include <QVariantList>

namespace parlo::platform {

const FakeMicrophoneReader::Device* FakeMicrophoneReader::find(quint32 id) const
{
    const auto found = devices_.find(id);
    // The pointer points into the map and is used only within one query.
    return found == devices_.end() ? nullptr : &found->second;
}

std::optional<std::vector<quint32>> FakeMicrophoneReader::deviceIDs() const
{
    // A failing list is absent, which differs from an empty table's empty list.
    if (listFails_)
        return std::nullopt;
    std::vector<quint32> ids;
    // std::map iterates in ascending id order, so the ids come back sorted.
    for (const auto& [id, device] : devices_)
        ids.push_back(id);
    return ids;
}

std::optional<quint32> FakeMicrophoneReader::inputChannelCount(quint32 device) const
{
    const Device* found = find(device);
    return found ? found->inputChannels : std::nullopt;
}

std::optional<quint32> FakeMicrophoneReader::uint32Property(quint32 selector, quint32 object) const
{
    // The system object answers only the default-input selector; any other selector on it is
    // absent.
    if (object == audioSystemObject)
        return selector == AudioProperty::defaultInputDevice ? defaultInput_ : std::nullopt;
    const Device* found = find(object);
    if (!found)
        return std::nullopt;
    if (selector == AudioProperty::objectClass)
        return found->objectClass;
    if (selector == AudioProperty::isAlive)
        return found->isAlive;
    if (selector == AudioProperty::transportType)
        return found->transport;
    // A known device asked for any other selector gives absent.
    return std::nullopt;
}

std::optional<QString> FakeMicrophoneReader::stringProperty(quint32 selector, quint32 object) const
{
    const Device* found = find(object);
    if (!found)
        return std::nullopt;
    if (selector == AudioProperty::name)
        return found->name;
    if (selector == AudioProperty::deviceUID)
        return found->uid;
    return std::nullopt;
}

std::optional<quint32> FakeMicrophoneReader::deviceForUID(const QString& uid) const
{
    for (const auto& [id, device] : devices_) {
        // A device without a uid never matches; if several share one, the lowest id wins.
        if (device.uid == uid)
            return id;
    }
    return std::nullopt;
}

std::optional<std::vector<quint32>> FakeMicrophoneReader::activeSubDevices(quint32 aggregate) const
{
    const Device* found = find(aggregate);
    return found ? found->subDevices : std::nullopt;
}

std::optional<QVariantMap> FakeMicrophoneReader::aggregateComposition(quint32 aggregate) const
{
    const Device* found = find(aggregate);
    return found ? found->composition : std::nullopt;
}

QVariantMap FakeMicrophoneReader::composition(const std::vector<std::pair<QString, qint64>>& subdevices)
{
    QVariantList entries;
    for (const auto& [uid, channels] : subdevices)
        entries.append(QVariantMap {{QStringLiteral("uid"), uid}, {QStringLiteral("channels-in"), channels}});
    // An empty list still yields a "subdevices" key holding an empty list.
    return {{QStringLiteral("subdevices"), entries}};
}

} // namespace parlo::platform
