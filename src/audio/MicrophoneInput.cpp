/*
 * Names input devices from the properties the reader returns. describeDevice names plain devices
 * by their trimmed name, and aggregates or sub-devices through aggregateName, which walks
 * subDeviceNames. subDeviceNames and aggregateEntries recurse into each other and share one
 * visited set and one budget across the whole walk. A sub-device is resolved through its UID to
 * the device it stands for. Any unreadable property along the way makes the result absent.
 */
#include "audio/MicrophoneInput.h"

#include "audio/MicrophoneSession.h"
#include "core/Characters.h"

namespace parlo::MicrophoneInput {
namespace {

using platform::AudioObjectClass::aggregateDevice;
using platform::AudioObjectClass::subDevice;
namespace Property = platform::AudioProperty;

std::optional<QString> trimmedName(quint32 id, const platform::MicrophoneDeviceReading& reader)
{
    const auto name = reader.stringProperty(Property::name, id);
    if (!name)
        return std::nullopt;
    QString trimmed = core::Characters::trimmedWhitespaceAndNewlines(*name);
    // A name that is only whitespace counts as unreadable.
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> aggregateName(quint32 id, const platform::MicrophoneDeviceReading& reader)
{
    std::set<quint32> visited;
    // Each name gets a fresh walk that covers at most 64 devices and none of them twice.
    int budget = 64;
    const auto names = subDeviceNames(id, visited, budget, reader);
    if (!names || names->empty())
        return std::nullopt;
    std::set<quint32> seen;
    QStringList parts;
    for (const InputDeviceName& entry : *names) {
        // Keeps the first appearance of each id in walk order: entries (5, A), (9, B), (5, A) join
        // to "A + B".
        if (seen.insert(entry.id).second)
            parts.append(entry.name);
    }
    return parts.join(QStringLiteral(" + "));
}

std::optional<std::vector<InputDeviceName>> aggregateEntries(quint32 id, std::set<quint32>& visited, int& budget,
                                                             const platform::MicrophoneDeviceReading& reader)
{
    const auto members = reader.activeSubDevices(id);
    // An empty member list, or one with more than 64 members, gives no name.
    if (!members || members->empty() || members->size() > 64)
        return std::nullopt;
    std::vector<InputDeviceName> entries;
    std::set<quint32> listed;
    for (const quint32 member : *members) {
        // A member listed twice is walked once.
        if (!listed.insert(member).second)
            continue;
        const auto uid = reader.stringProperty(Property::deviceUID, member);
        const auto composition = reader.aggregateComposition(id);
        if (!uid || !composition)
            return std::nullopt;
        // The input channel count comes from the aggregate's composition for the member's UID, not
        // from the member itself.
        const auto channels = platform::compositionInputChannels(*composition, *uid);
        if (!channels)
            return std::nullopt;
        if (*channels == 0)
            continue; // an output device inside the aggregate lends no name
        const auto nested = subDeviceNames(member, visited, budget, reader);
        // A member that has input channels but whose walk finds no name fails the whole aggregate.
        if (!nested || nested->empty())
            return std::nullopt;
        entries.insert(entries.end(), nested->begin(), nested->end());
    }
    return entries;
}

} // namespace

MicrophoneDevice describeDevice(std::optional<quint32> id, MicrophoneDevice::Source source,
                                const platform::MicrophoneDeviceReading& reader)
{
    MicrophoneDevice device;
    device.source = source;
    if (!id)
        return device;
    // Device 0 is described only as not connected, with no id, name or transport.
    if (*id == 0) {
        device.isConnected = false;
        return device;
    }
    const auto objectClass = reader.uint32Property(Property::objectClass, *id);
    // An unreadable class compares unequal to both, so the device falls back to its plain name.
    if (objectClass == aggregateDevice || objectClass == subDevice)
        device.name = aggregateName(*id, reader);
    else
        device.name = trimmedName(*id, reader);
    // isConnected stays absent when isAlive cannot be read.
    if (const auto alive = reader.uint32Property(Property::isAlive, *id))
        device.isConnected = *alive != 0;
    device.transport = reader.uint32Property(Property::transportType, *id);
    device.id = id;
    return device;
}

MicrophoneDevice currentDevice(const MicrophoneSession* session, const platform::MicrophoneDeviceReading& reader)
{
    const std::optional<quint32> id = session ? session->currentDevice() : std::nullopt;
    return describeDevice(id, MicrophoneDevice::Source::recording, reader);
}

std::optional<std::vector<InputDeviceName>> subDeviceNames(quint32 id, std::set<quint32>& visited, int& budget,
                                                           const platform::MicrophoneDeviceReading& reader)
{
    // The budget is passed by reference and shared by the whole walk, so nested aggregates draw on
    // the same count.
    if (id == 0 || visited.contains(id) || budget <= 0)
        return std::nullopt;
    const auto objectClass = reader.uint32Property(Property::objectClass, id);
    if (!objectClass)
        return std::nullopt;
    // The budget is spent and the id marked before recursing, so a cycle back to this id stops at
    // the check above.
    --budget;
    visited.insert(id);

    if (*objectClass == aggregateDevice)
        return aggregateEntries(id, visited, budget, reader);
    if (*objectClass == subDevice) {
        const auto uid = reader.stringProperty(Property::deviceUID, id);
        // A sub-device stands for another device, found by its UID, and that device is walked in
        // its place.
        const auto device = uid ? reader.deviceForUID(*uid) : std::nullopt;
        if (!device)
            return std::nullopt;
        return subDeviceNames(*device, visited, budget, reader);
    }
    const auto channels = reader.inputChannelCount(id);
    if (!channels)
        return std::nullopt;
    // An output-only device yields an empty list rather than a failure, so it adds nothing to an
    // aggregate's name.
    if (*channels == 0)
        return std::vector<InputDeviceName> {};
    const auto name = trimmedName(id, reader);
    if (!name)
        return std::nullopt;
    return std::vector<InputDeviceName> {{id, *name}};
}

} // namespace parlo::MicrophoneInput
