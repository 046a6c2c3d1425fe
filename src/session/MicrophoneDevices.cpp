/*
 * Free functions that read the audio devices through a MicrophoneDeviceReading and turn them into
 * the options the session lists, the device a pinned uid resolves to, and the key an input boost
 * is stored under. Listing and resolving share two filters. System aggregate uids are dropped. A
 * device is skipped only when its alive property reads zero, so a device whose property cannot be
 * read is kept.
 */
#include "session/MicrophoneDevices.h"

#include "audio/MicrophoneInput.h"
#include "core/Characters.h"
#include "core/Collation.h"
#include "platform/audio/MicrophoneDeviceReading.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlo::MicrophoneDevices {

namespace {

namespace Property = platform::AudioProperty;

// A failed read counts as alive: only a device that says it is gone is skipped.
bool saysItIsGone(quint32 id, const platform::MicrophoneDeviceReading& reader)
{
    const auto alive = reader.uint32Property(Property::isAlive, id);
    // A failed read gives an empty optional and the && stops there with false; only a read value
    // of 0 returns true.
    return alive && *alive == 0;
}

} // namespace

bool isSystemAggregateUID(const QString& uid)
{
    return uid.startsWith(u"CADefaultDeviceAggregate"_s) || uid.startsWith(u"VPAUAggregateAudioDevice"_s);
}

MicrophoneDevice readDefaultMicrophone(const platform::MicrophoneDeviceReading& reader)
{
    // The id is passed on unchecked, so describeDevice decides what a failed read of the default
    // device gives.
    const auto id = reader.uint32Property(Property::defaultInputDevice, platform::audioSystemObject);
    return MicrophoneInput::describeDevice(id, MicrophoneDevice::Source::systemDefault, reader);
}

QList<MicrophoneDeviceOption> listInputDevices(const platform::MicrophoneDeviceReading& reader)
{
    QList<MicrophoneDeviceOption> options;
    const auto ids = reader.deviceIDs();
    // When the id list cannot be read, the result is an empty list, just as for a system with no
    // inputs.
    if (!ids)
        return options;
    QSet<QString> listed;
    for (const quint32 id : *ids) {
        if (id == 0)
            continue;
        const auto channels = reader.inputChannelCount(id);
        if (!channels || *channels == 0 || saysItIsGone(id, reader))
            continue;
        const auto uid = reader.stringProperty(Property::deviceUID, id);
        // The listed set keeps one option when two ids report the same uid; the first one met in
        // deviceIDs order wins.
        if (!uid || uid->isEmpty() || isSystemAggregateUID(*uid) || listed.contains(*uid))
            continue;
        const auto name = reader.stringProperty(Property::name, id);
        const QString trimmed = name ? core::Characters::trimmedWhitespaceAndNewlines(*name) : QString();
        // The trimmed name is tested against the aggregate prefixes too, so a device whose uid
        // passed is still dropped when its name carries one.
        if (trimmed.isEmpty() || isSystemAggregateUID(trimmed))
            continue;
        // The uid is recorded only after every filter has passed, so a later id with the same uid
        // still gets listed if this one was skipped for lacking a name.
        listed.insert(*uid);
        options.append({id, *uid, trimmed, reader.uint32Property(Property::transportType, id)});
    }
    // A stable sort keeps devices whose names compare equal in deviceIDs order.
    std::stable_sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
        return core::localizedStandardCompare(a.name, b.name) < 0;
    });
    return options;
}

std::optional<MicrophoneDevice> resolveMicrophoneByUID(const QString& uid, const platform::MicrophoneDeviceReading& reader)
{
    if (uid.isEmpty() || isSystemAggregateUID(uid))
        return std::nullopt;
    const auto id = reader.deviceForUID(uid);
    if (!id || saysItIsGone(*id, reader))
        return std::nullopt;
    MicrophoneDevice device = MicrophoneInput::describeDevice(id, MicrophoneDevice::Source::systemDefault, reader);
    // A device whose name describeDevice could not fill counts as not present.
    if (!device.name)
        return std::nullopt;
    return device;
}

QString microphoneBoostKey(const QString& pinnedUID, const MicrophoneDevice& defaultMicrophone)
{
    if (!pinnedUID.isEmpty())
        return pinnedUID;
    // With a default microphone named "Desk Mic" this gives "default:Desk Mic"; with no name it is
    // just "default:".
    return QStringLiteral("default:") + defaultMicrophone.name.value_or(QString());
}

} // namespace parlo::MicrophoneDevices
