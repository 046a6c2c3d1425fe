#pragma once

#include "platform/audio/MicrophoneDeviceReading.h"

#include <map>

namespace parlo::platform {

// A device table for tests of device naming and lists. Each field left empty makes
// its query fail (an absent value).
class FakeMicrophoneReader final : public MicrophoneDeviceReading {
public:
    struct Device {
        std::optional<quint32> objectClass = AudioObjectClass::device;
        std::optional<QString> name;
        std::optional<QString> uid;
        std::optional<quint32> isAlive = 1;
        std::optional<quint32> transport;
        std::optional<quint32> inputChannels;
        std::optional<std::vector<quint32>> subDevices; // aggregates only
        std::optional<QVariantMap> composition; // aggregates only
    };

    void add(quint32 id, Device device) { devices_[id] = std::move(device); }
    void setDefaultInput(std::optional<quint32> id) { defaultInput_ = id; }
    void setListFails(bool fails) { listFails_ = fails; }

    std::optional<std::vector<quint32>> deviceIDs() const override;
    std::optional<quint32> inputChannelCount(quint32 device) const override;
    std::optional<quint32> uint32Property(quint32 selector, quint32 object) const override;
    std::optional<QString> stringProperty(quint32 selector, quint32 object) const override;
    std::optional<quint32> deviceForUID(const QString& uid) const override;
    std::optional<std::vector<quint32>> activeSubDevices(quint32 aggregate) const override;
    std::optional<QVariantMap> aggregateComposition(quint32 aggregate) const override;

    // A composition dictionary from (uid, input channels) pairs.
    static QVariantMap composition(const std::vector<std::pair<QString, qint64>>& subdevices);

private:
    const Device* find(quint32 id) const;

    std::map<quint32, Device> devices_;
    std::optional<quint32> defaultInput_;
    bool listFails_ = false;
};

} // namespace parlo::platform
