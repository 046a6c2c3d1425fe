#pragma once

#include "platform/audio/MicrophoneDeviceReading.h"

namespace parlo::platform {

// Device questions answered from Qt Multimedia's input list. Linux knows no aggregate
// devices and no transport types: every device is a plain device, `transportType`,
// `activeSubDevices` and `aggregateComposition` are absent, and a listed input is alive.
class QtMicrophoneReader final : public MicrophoneDeviceReading {
public:
    std::optional<std::vector<quint32>> deviceIDs() const override;
    std::optional<quint32> inputChannelCount(quint32 device) const override;
    std::optional<quint32> uint32Property(quint32 selector, quint32 object) const override;
    std::optional<QString> stringProperty(quint32 selector, quint32 object) const override;
    std::optional<quint32> deviceForUID(const QString& uid) const override;
    std::optional<std::vector<quint32>> activeSubDevices(quint32) const override { return std::nullopt; }
    std::optional<QVariantMap> aggregateComposition(quint32) const override { return std::nullopt; }
};

} // namespace parlo::platform
